#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/cancel_event.h"
#include "run/journal/run_journal.h"

namespace tolvane {

// Why an act of a journal was not reverted.
enum class UndoProblem {
    Missing,      // nothing has the name the act gave any more
    Changed,      // another file, or the file changed since
    NameTaken,    // the name to go back to is taken
    Failed,       // the act back failed; see error
    NotOfTheRun,  // not an act the run could have made: outside its folders, or a name it never
                  // gives
};

struct UndoLeft {
    std::string path;  // the file left alone
    UndoProblem problem = UndoProblem::Failed;
    Error error;  // why it failed, with UndoProblem::Failed
};

enum class UndoEnd {
    Completed,      // every act was looked at
    Stopped,        // the user stopped it; the rest can be reverted by undoing the journal again
    JournalFailed,  // its own journal failed once it existed, and it stopped before its next act
};

struct UndoResult {
    UndoEnd end = UndoEnd::Completed;
    std::uint32_t reverted = 0;  // every act reverted; of them:
    std::uint32_t copiesRemoved = 0;
    std::uint32_t copiesMade = 0;
    // Date folders the run made that were removed (or made again), and those
    // kept because they hold files the run did not put there. Not acts
    // reverted: those count files.
    std::uint32_t foldersRemoved = 0;
    std::uint32_t foldersMade = 0;
    std::uint32_t foldersKept = 0;
    // Acts that need nothing: they never happened, or they were reverted
    // already (by an undo that was stopped), or the copy is gone.
    std::uint32_t notNeeded = 0;
    std::vector<UndoLeft> left;  // in the order they were met
    std::string journalPath;     // the undo's own journal; empty when it has none
    Error journalError;          // with JournalFailed: why
    // The start number the undone run began with (modes 3 and 4), for the
    // box that keeps it; 0 when there is none to put back.
    std::uint32_t startNumber = 0;
    // Groups that runs which did not come to their end left half done, taken
    // back before the undo began.
    std::uint32_t groupsSettled = 0;
};

// Whoever drives an undo. Called on the undo's thread.
class UndoHost {
public:
    virtual ~UndoHost() = default;
    // position of range acts are done.
    virtual void Progress(std::uint32_t position, std::uint32_t range) {
        (void)position;
        (void)range;
    }
    // Asked when the cancel event is set; true stops the undo after the act
    // in progress.
    virtual bool AskStop() { return true; }
    // The undo's own journal cannot be created at path (the journal, or the
    // folder it belongs in): the undo goes on, but cannot be undone in turn.
    virtual void JournalUnavailable(const std::string& path, const Error& error) {
        (void)path;
        (void)error;
    }
    // An act back happened (or, previewing, would happen): a rename from
    // the run's new name back to its old one, a copy removed, or a copy made
    // again.
    virtual void ActBack(const JournalAct& back) { (void)back; }
};

// Reverts the acts of a journal, last first: a renamed file gets its old
// name back, a copy is removed, a removed copy is made again. It acts only
// beneath the folders of the journal's header, never through a link, and
// only on names the run could have made; nothing is ever replaced or
// removed that is not what the run left: a file that has changed since, or
// whose old name is taken, is left alone and listed. A copy is removed only
// when it is the very file the run published (by its device and inode).
//
// Before anything else, the groups that runs which did not come to their end
// left half done are taken back (see SettleKilledGroups). The undo keeps its
// own journal in journalFolder, so it can be undone in turn; its acts are
// listed and forced to the disk in batches before they happen. It asks to
// stop whenever the cancel event is set.
UndoResult UndoJournal(const Journal& journal, const std::string& journalFolder, UndoHost& host,
                       CancelEvent& cancel);

// The same, not to be stopped, with no progress; onJournalProblem says
// when the undo's own journal cannot be created.
UndoResult UndoJournal(const Journal& journal, const std::string& journalFolder,
                       const JournalProblemCall& onJournalProblem);

// What UndoJournal would do now, changing nothing and keeping no journal:
// each act back it would take is told to the host, and the result counts
// them as done, with what it would leave alone and why. Acts are looked at
// as the disk will be once the acts back before them have happened.
UndoResult PreviewUndo(const Journal& journal, UndoHost& host, CancelEvent& cancel);

}  // namespace tolvane
