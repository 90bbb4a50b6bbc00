#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "run/acts/file_actions.h"
#include "run/acts/name_index.h"
#include "run/moment/shot_moment.h"
#include "run/settings/naming_mode.h"

namespace tolvane {

// One file of a group named as one: its path, and what follows the group's
// stem in its name (a member's extension, a sidecar's ".JPG.xmp" or ".xmp").
struct GroupFile {
    std::string path;
    std::string tail;
};

// How a group ended: the name each file was given, in the files' order (its
// own when it kept it), or the file that failed and why.
struct GroupOutcome {
    bool ok = false;
    std::vector<std::string> newPaths;
    std::string failedPath;
    Error error;
    // Copying with holds: every file's bytes lie already under the
    // name it would be given (newPaths); nothing was copied.
    bool present = false;
};

// Copying: whether the copy, reached below the save folder as a copy is
// made there (never through a link), holds the file's very bytes.
using CopyHolds = std::function<bool(const std::string& file, const std::string& copy)>;

// What names a run gives: its mode, and the prefix of modes 2 to 4.
struct NameRules {
    NamingMode mode = NamingMode::ShotTime;
    std::string prefix;
};

// Gives the files of one folder that share a stem one new stem, each keeping
// its tail: the stem of the leader's moment, with "VID_" before the moment
// or number when the group holds no photo. A file named on its own is a
// group of one. Renamed in place when saveDir is empty, else copied into
// saveDir; the acts follow the files' order.
//
// The counter (modes 1 and 2) or the sequence number (modes 3 and 4, which
// advance *sequence by one for every candidate stem they try) advances until
// every file's name is free; names skips the candidates it knows to be taken
// and learns what the acts find. In place, a file that already has its name
// keeps it, and a group whose files all bear one counter name below where
// the search resumes keeps them. Never replaces an existing file: the act
// itself refuses a taken name, atomically. When an act meets a taken name,
// or fails, the acts of the group already done are taken back (renamed
// back, copies removed) through the same acts; a taken name moves the whole
// group to the next candidate, a failure ends it. Copying with holds,
// a candidate whose names are taken by files that hold the group's files'
// very bytes, each under its own name, ends the search: the group is there.
GroupOutcome RenameGroup(const std::vector<GroupFile>& files, bool hasPhoto,
                         const ShotMoment& moment, const NameRules& rules, std::uint32_t* sequence,
                         const std::string& saveDir, NameIndex& names, FileActions& actions,
                         const CopyHolds& holds = {});

}  // namespace tolvane
