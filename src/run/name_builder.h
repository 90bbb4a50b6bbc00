#pragma once

#include <cstdint>
#include <string>

#include "run/file_actions.h"

namespace tolvane {

// How one file of a run ended.
struct RenameOutcome {
    bool ok = false;
    std::string newPath;  // the name the file was given (its own when it kept it)
    std::string reason;   // why it failed
};

// Gives one file its new name: renamed in place when saveDir is empty, else
// copied into saveDir. Modes 3 and 4 advance *sequence by one for every
// candidate they try. Never replaces an existing file: the act itself
// refuses a taken name, atomically, and the next candidate is tried.
RenameOutcome RenameOneFile(const std::string& path, int mode, const std::string& prefix,
                            std::uint32_t* sequence, const std::string& saveDir,
                            FileActions& actions);

// The folder part of a path (everything before its last "/").
std::string DirectoryOf(const std::string& path);

// The shot-moment text of a file from its last-write time in local time,
// YYYYMMDD_hhmmss; empty when the file cannot be examined.
std::string ShotMomentText(const std::string& path);

}  // namespace tolvane
