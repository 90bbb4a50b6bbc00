#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "run/journal/run_journal.h"

namespace tolvane {

// Why an act of a journal was not reverted.
enum class UndoProblem {
    Missing,    // nothing has the name the act gave any more
    Changed,    // another file, or the file changed since
    NameTaken,  // the name to go back to is taken
    Failed,     // the act back failed; see error
};

struct UndoLeft {
    std::string path;  // the file left alone
    UndoProblem problem = UndoProblem::Failed;
    std::string error;  // the system's reason of a failure
};

struct UndoResult {
    std::uint32_t reverted = 0;
    std::vector<UndoLeft> left;  // in the order they were met
    std::string journalPath;     // the undo's own journal; empty when it has none
};

// Reverts the acts of a journal, last first: a renamed file gets its old
// name back, a copy is removed, a removed copy is made again. Nothing is
// ever replaced or removed that is not what the journal left: a file that
// has changed since, or whose old name is taken, is left alone and listed.
// The undo keeps its own journal in journalFolder, so it can be undone in
// turn; when that cannot be written, onJournalProblem says so once.
UndoResult UndoJournal(const Journal& journal, const std::string& journalFolder,
                       const std::function<void(const std::string&)>& onJournalProblem);

}  // namespace tolvane
