#pragma once

#include <cstdio>
#include <string>

namespace tolvane {

// --undo [RUN]: reverts the journal named RUN (its file name in the runs
// folder, or a path), or the last one when RUN is empty. Returns the exit
// status: 0 every act reverted, 1 some left alone (each listed on err),
// 2 no such journal.
int UndoCommand(const std::string& run, std::FILE* out, std::FILE* err);

// --list-runs: one line per journal, oldest first; with nullSeparated
// (--null) each journal's fields as they are, each followed by a zero byte.
// Returns the exit status.
int ListRunsCommand(std::FILE* out, std::FILE* err, bool nullSeparated);

}  // namespace tolvane
