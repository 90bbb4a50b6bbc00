#pragma once

#include <string>

#include "cli/cli_command.h"

namespace tolvane {

// What --undo was given: the journal to revert (its file name in the runs
// folder, or a path; empty: the last one), and --dry-run.
struct UndoOptions {
    std::string run;
    bool dryRun = false;
};

// --undo [RUN]: reverts the journal of options.run, drawing its progress on
// the context's err when that is a terminal. A stop signal sets the
// context's cancel and interrupted, and its stopSignal holds the first one.
// Returns the exit status: 0 every act reverted, 1 some left alone (each
// listed on err) or the undo's journal failed, 2 no such journal, 128 + the
// signal when stopped. With dryRun (--dry-run) nothing changes: each act
// back the undo would take is printed on out, "old<TAB>new" ("copy<TAB>-"
// for a copy it would remove), and the status says what the undo would end
// with.
int UndoRun(const UndoOptions& options, const CliContext& context);

// --list-runs: one line per journal, oldest first; with nullSeparated
// (--null) each journal's fields as they are, each followed by a zero byte.
// Returns the exit status.
int ListRuns(bool nullSeparated, const CliContext& context);

}  // namespace tolvane
