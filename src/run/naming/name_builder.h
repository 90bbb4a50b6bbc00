#pragma once

#include <cstdint>
#include <string>

#include "platform/error.h"
#include "run/acts/file_actions.h"
#include "run/acts/name_index.h"
#include "run/moment/shot_moment.h"

namespace tolvane {

// How one file of a run ended.
struct RenameOutcome {
    bool ok = false;
    std::string newPath;  // the name the file was given (its own when it kept it)
    Error error;          // why it failed
};

// Gives one file, whose shot moment is already known, its new name: renamed
// in place when saveDir is empty, else copied into saveDir. The name is the
// first free one of the counters 1, 2, 3, ... (modes 1 and 2) or of the run's
// sequence (modes 3 and 4, which advance *sequence by one for every candidate
// they try); names skips the candidates it knows to be taken and learns what
// the act finds. Never replaces an existing file: the act itself refuses a
// taken name, atomically, and the next candidate is tried.
RenameOutcome RenameOneFile(const std::string& path, const ShotMoment& moment, int mode,
                            const std::string& prefix, std::uint32_t* sequence,
                            const std::string& saveDir, NameIndex& names, FileActions& actions);

}  // namespace tolvane
