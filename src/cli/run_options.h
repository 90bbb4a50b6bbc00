#pragma once

#include <vector>

#include "cli/option_table.h"
#include "run/settings/run_settings.h"

namespace tolvane {

// What the options of a run set.
struct RunOptions {
    RunSettings settings;
    bool verbose = false;
    bool nullSeparated = false;   // --null: the listing as "old\0new\0" per file
    bool dayBeginsGiven = false;  // --day-begins was given, which needs --folders
};

// The options of a run, in the order --help lists them, each setting its
// part of options.
std::vector<CliOption> RunOptionTable(RunOptions& options);

}  // namespace tolvane
