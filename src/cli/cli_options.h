#pragma once

#include <optional>
#include <string>

#include "run/settings/run_settings.h"

namespace tolvane {

struct CliOptions {
    RunSettings settings;
    bool verbose = false;
    bool nullSeparated = false;  // --null: the listing as "old\0new\0" per file
    bool help = false;
    bool version = false;
    bool dayBeginsGiven = false;  // --day-begins was given, which needs --folders
    bool undo = false;            // revert a run instead of running one
    std::string undoRun;          // the journal to revert; empty: the last
    bool listRuns = false;        // list the journals instead of running
};

// Reads the arguments (without the program name). On a problem, returns
// nothing and puts a one-line message in error.
std::optional<CliOptions> ParseCliOptions(int argc, const char* const* argv, std::string& error);

// Checks the folders and the prefix before anything is touched; returns
// the problem, or nothing when the run may go ahead.
std::optional<std::string> CheckCliOptions(const CliOptions& options);

// The answer to --help: the usage, the options as their table declares
// them, the exit statuses.
std::string CliUsage();

// The answer to --version: the program's name and version, one line.
extern const char* const kCliVersion;

}  // namespace tolvane
