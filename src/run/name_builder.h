#pragma once

#include <cstdint>
#include <string>

#include "platform/file_time.h"
#include "run/file_actions.h"
#include "run/name_index.h"
#include "run/shot_moment.h"

namespace tolvane {

// How one file of a run ended.
struct RenameOutcome {
    bool ok = false;
    std::string newPath;  // the name the file was given (its own when it kept it)
    std::string reason;   // why it failed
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

// The same for a file on its own: its moment read now (a video's from its
// last-write time), its folder listed now.
RenameOutcome RenameOneFile(const std::string& path, int mode, const std::string& prefix,
                            std::uint32_t* sequence, const std::string& saveDir,
                            FileActions& actions);

// The folder part of a path (everything before its last "/").
std::string DirectoryOf(const std::string& path);

// The shot-moment text of a file from its last-write time in local time,
// YYYYMMDD_hhmmss; empty when the file cannot be examined.
std::string ShotMomentText(const std::string& path);

// A calendar time as a shot-moment text, YYYYMMDD_hhmmss.
std::string MomentText(const CalendarTime& calendar);

}  // namespace tolvane
