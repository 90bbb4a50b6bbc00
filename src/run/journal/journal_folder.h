#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/error.h"

namespace tolvane {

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

// The file name of a journal started at that moment (as a journal's header
// spells it): 20261215T173005Z.journal, and "-2", "-3", ... before the
// extension when a journal of the same second exists.
std::string JournalName(const std::string& started, int attempt);

// Journals kept by the rule below, whatever their age.
constexpr std::size_t kJournalsKept = 100;
// Journals younger than this are kept, however many there are.
constexpr std::int64_t kJournalDaysKept = 90;

// Removes from the folder each journal that is neither among the newest
// kJournalsKept nor last written within kJournalDaysKept days of now (in
// seconds since 1970). Called as a run starts; a journal it cannot remove
// is left.
void PruneJournals(const std::string& folder, std::int64_t nowSeconds);
// The same, now.
void PruneJournals(const std::string& folder);

}  // namespace tolvane
