#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/file_identity.h"
#include "platform/synced_file.h"
#include "run/acts/scratch_notes.h"

namespace tolvane {

// What an act of a run or an undo did to the disk.
enum class ActKind {
    Rename,  // from was renamed to
    Copy,    // from was copied to
    Uncopy,  // the copy "to" of from was removed
};

// One act as a journal lists it. A rename keeps the moved file's device,
// inode, size and last-write time, so that its undo never moves another
// file that took the name since, nor one changed since. A copy keeps, once
// published, the copy's own identity, written just before it got its name,
// so that its undo removes only that file, unchanged; until then (and in the
// journals of older versions) it keeps the source's size and last-write
// time. A removed copy keeps the identity of the copy it removed.
struct JournalAct {
    ActKind kind = ActKind::Rename;
    std::string from;
    std::string to;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeNanoseconds = 0;
    bool published = false;  // a copy whose own identity is recorded
    // The group of files named as one that the act was planned for, from 1
    // in the order the groups were listed; 0 for none. Only the acts planned
    // for a group belong to it, not those that take them back or name the
    // group again.
    std::uint32_t group = 0;
};

// A file that a fallback of an act created under a name of its own: a
// copy's temporary hidden name, or the claim an act put on its target's
// name, an empty file, before moving its file there. Named before it was
// created; its identity follows once it existed, unless the process died in
// between.
struct ScratchFile {
    std::string path;        // in full
    bool belowSave = false;  // below the save folder, else below the source
    bool claim = false;      // the claim on its act's target
    bool identified = false;
    FileIdentity identity;  // as it was created: device, inode, size and last-write time
    // Named by the journal's last line, without identity: the process died
    // while creating it, or just after, for it does nothing once a file is
    // made but record it.
    bool lastWord = false;
};

struct JournalHeader {
    std::string started;  // UTC, 2026-12-15T17:30:05Z
    int mode = 1;
    // The run's folders as absolute paths (in older journals: as typed);
    // every act lies below them.
    std::string sourceDir;
    std::string saveDir;            // empty: in place
    std::uint32_t startNumber = 0;  // modes 3 and 4: the number the run began with; else 0
    std::string undoOf;  // for the journal of an undo: the file name of the journal undone
    // How many undos lie between this journal and its run: 0 for a run; odd
    // for an undo that put old names back (and removed copies), even for one
    // that gave the run's names again (and made its copies again).
    int undoDepth = 0;
};

struct Journal {
    std::string path;
    int version = 3;
    JournalHeader header;
    std::vector<JournalAct> acts;      // in the order they were acted on, paths in full
    std::vector<ScratchFile> scratch;  // in the order they were named
    // The first line that could not be read, 0 when every line could; the
    // lines from there on are not listed. A last line cut off by a crash
    // (without its line end) is no such line: its act never began.
    std::size_t damagedLine = 0;
    // Whether the run or undo that wrote it came to its end and said so in
    // it. One that did not (it was killed, or its journal failed) lists every
    // act that may have happened, and acts listed may never have begun.
    bool complete = false;
    // An undo the user stopped before its last act.
    bool stopped = false;
    // The acts planned for a group that did not happen (refused), which
    // tell the group's other files.
    std::vector<JournalAct> refusedInGroups;
    // A run that did not come to its end, whose groups a later run or undo
    // has settled: none is left half done.
    bool settled = false;

    // Whether every act it meant to take was taken, or tried.
    bool Finished() const { return complete && !stopped; }
};

// The folder of the journals: $XDG_STATE_HOME/tolvane/runs, by default
// ~/.local/state/tolvane/runs; empty when neither variable is set.
std::string RunsFolder();

// The journals in the folder, oldest first.
std::vector<std::string> JournalPaths(const std::string& folder);
// Says that a journal is passed over, and why: it cannot be read, it is no
// journal, or it is empty (EmptyJournal).
using SkippedJournalCall = std::function<void(const std::string& path, const Error& error)>;

// The journal an undo without a name reverts: the newest journal that can
// be read, passing over the empty ones and, with passOverUnreadable, the
// others that cannot be read (each said through onSkipped); without it, an
// unreadable newest journal is chosen, for its reader to say why. When the
// journal is of an undo that did not finish (it was stopped, killed, or its
// journal failed), the journal that undo reverted, so that reverting it
// again finishes the undo; an undo that did not finish is itself undone
// only when it is named.
struct JournalToUndo {
    std::string path;            // empty when there is none
    std::string unfinishedUndo;  // the undo that undoing path finishes; empty for none
};
JournalToUndo ChooseJournalToUndo(const std::string& folder,
                                  const SkippedJournalCall& onSkipped = {},
                                  bool passOverUnreadable = true);
// The path of the journal an undo without a name reverts, as above, for a
// front end that says itself why a journal cannot be read.
std::string LastJournalPath(const std::string& folder);

// Reads a journal; nothing, with the reason in error, when the file cannot
// be read, is no journal, or is empty: its run or undo ended before its
// first line was whole (EmptyJournal).
std::optional<Journal> ReadJournal(const std::string& path, Error& error);

// Says that a journal cannot be written: its path (or its folder's, or
// none when there is no folder for it), and why.
using JournalProblemCall = std::function<void(const std::string& path, const Error& error)>;

// Writes the journal of one run or undo into the folder, created with the
// first act, and named by the moment the writer was made. The header's
// folders are written as absolute paths, and every act's paths relative to
// them, so the journal means the same from any current folder.
//
// The lines of listed acts are written together, with one write and one
// flush to the disk, by Sync; an act may happen only once Sync has returned
// true. A journal that cannot be created is said once through onProblem,
// and the run goes on without one (nothing is listed). A journal that fails
// once it exists is said once too, and from then on is Broken: no act may
// happen any more.
class JournalWriter : public ScratchNotes {
public:
    JournalWriter(JournalHeader header, std::string folder, JournalProblemCall onProblem);
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Lists an act that is about to happen; false when its line cannot be
    // written (the journal is Broken), and then the act must not happen.
    bool Intend(const JournalAct& act);
    // The next acts listed are the planned acts of one group of files named
    // as one, which happen all or none.
    void Group(std::size_t acts);
    // Writes and forces the lines listed so far; true when every listed act
    // may now happen (also when the run keeps no journal).
    bool Sync();
    // A listed act with this target did not happen (its target name was
    // taken, it failed, or the run ended before it). Written with the next
    // Sync or Finish.
    void Refused(const std::string& to);
    // The copy listed with this target is about to get its name, with this
    // identity; written at once, so it outlives the process (forced with the
    // next Sync). false when it cannot be written, and then the copy must
    // not get the name.
    bool Naming(const std::string& target, const FileIdentity& copy) override;
    // A fallback of the act listed with this target is about to create the
    // name in the target's folder; written at once, so it outlives the
    // process. false when it cannot be written, and then the name must not
    // be created.
    bool Creating(const std::string& target, bool copy, const std::string& name) override;
    // The name was created with this identity; written at once. false when
    // it cannot be written, and then the file must go again.
    bool Created(const std::string& target, bool copy, const std::string& name,
                 const FileIdentity& identity) override;
    // The user stopped the undo before its last act; written with Finish.
    void Stopped();
    // Goes on writing the journal of a run that did not come to its end, at
    // path, holding it as its writer does; its lines up to keep bytes stay,
    // and a line cut off after them goes. false when it cannot be opened, or
    // another process writes it. The writer must have been made with that
    // journal's header, and must not have listed anything.
    bool Resume(const std::string& path, std::uint64_t keep);
    // Marks a journal resumed as settled, and forces its last lines.
    void Settled();
    // Marks the journal complete and forces its last lines; called once the
    // last act is over.
    void Finish();
    // The journal's path, empty while nothing was written.
    const std::string& Path() const { return m_path; }
    // How many of the listed acts are on disk.
    std::uint64_t SyncedActs() const { return m_syncedActs; }
    // How many times the journal was forced to the disk.
    std::uint64_t Syncs() const { return m_syncs; }
    // The journal failed after it was created: no act may happen any more.
    bool Broken() const { return m_failed && m_file.IsOpen(); }
    // Why the journal failed; none while it has not.
    const Error& Failure() const { return m_error; }

private:
    bool Open();
    bool Write(bool sync);
    void Fail(const std::string& path, const Error& error);
    // Appends the path relative to the root it lies below, as a journal line
    // spells it.
    void AppendRelative(const std::string& path, bool belowSave);

    JournalHeader m_header;
    std::string m_sourcePrefix;  // the source as the acts spell it, then "/"
    std::string m_savePrefix;
    std::string m_folder;
    JournalProblemCall m_onProblem;
    SyncedFile m_file;
    std::string m_path;
    std::string m_pending;  // lines not written yet
    bool m_failed = false;
    Error m_error;
    std::uint64_t m_unsynced = 0;
    std::uint64_t m_syncedActs = 0;
    std::uint64_t m_syncs = 0;
};

}  // namespace tolvane
