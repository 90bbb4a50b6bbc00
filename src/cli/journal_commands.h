#pragma once

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/cancel_event.h"

namespace tolvane {

// --undo [RUN]: reverts the journal named RUN (its file name in the runs
// folder, or a path), or the last one when RUN is empty, drawing its
// progress on err when that is a terminal. A stop signal sets cancel and
// interrupted, and stopSignal holds the first one. Returns the exit
// status: 0 every act reverted, 1 some left alone (each listed on err) or
// the undo's journal failed, 2 no such journal, 128 + the signal when
// stopped. dryRun (--dry-run) changes nothing: each act back the undo
// would take is printed on out, "old<TAB>new" ("copy<TAB>-" for a copy it
// would remove), and the status says what the undo would end with.
int UndoCommand(const std::string& run, bool dryRun, std::FILE* out, std::FILE* err,
                CancelEvent& cancel, const std::atomic<bool>& interrupted,
                const std::atomic<int>& stopSignal);

// --list-runs: one line per journal, oldest first; with nullSeparated
// (--null) each journal's fields as they are, each followed by a zero byte.
// Returns the exit status.
int ListRunsCommand(std::FILE* out, std::FILE* err, bool nullSeparated);

}  // namespace tolvane
