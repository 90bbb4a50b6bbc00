#pragma once

#include <string>
#include <string_view>

#include "run/journal/run_journal.h"

namespace tolvane {

// Whether the file's last line is this one (with its line end): "end\n" for
// a run or undo that came to its end, "settled\n" for one whose groups a
// later run or undo settled. Only the file's tail is read.
bool EndsWithLine(const std::string& path, std::string_view line);

// Whether a folder of the journal and one of the given folders (empty:
// none) overlap: one holds the other, or they are the same, however they
// are spelled.
bool OverlapsFolders(const JournalHeader& header, const std::string& sourceDir,
                     const std::string& saveDir);

}  // namespace tolvane
