#pragma once

#include <cstdint>
#include <string>

#include "platform/error.h"
#include "platform/path_parts.h"
#include "run/acts/file_actions.h"
#include "run/acts/name_index.h"
#include "run/collect/file_groups.h"
#include "run/formats/file_formats.h"
#include "run/moment/shot_moment.h"
#include "run/naming/group_name_builder.h"

namespace tolvane::test {

// How one file named on its own ended.
struct RenameOutcome {
    bool ok = false;
    std::string newPath;  // the name the file was given (its own when it kept it)
    Error error;          // why it failed
};

// Names one file on its own, as a run does: a group of one. The mode is the
// number the user picks; a number no mode has is passed on as it is.
inline RenameOutcome RenameOneFile(const std::string& path, const ShotMoment& moment, int mode,
                                   const std::string& prefix, std::uint32_t* sequence,
                                   const std::string& saveDir, NameIndex& names,
                                   FileActions& actions) {
    GroupOutcome outcome = RenameGroup(
        {{path, std::string(ExtensionOf(path))}}, MemberKindOf(path) < MemberKind::Video, moment,
        PresetPattern(static_cast<NamingMode>(mode), prefix), sequence, saveDir, names, actions);
    return {outcome.ok, outcome.ok ? std::move(outcome.newPaths[0]) : std::string(), outcome.error};
}

// The same with its moment read now (a video's from its last-write time),
// its folder listed now.
inline RenameOutcome RenameOneFile(const std::string& path, int mode, const std::string& prefix,
                                   std::uint32_t* sequence, const std::string& saveDir,
                                   FileActions& actions) {
    NameIndex names;
    return RenameOneFile(path, ShotMomentOf(path, MomentRules(VideoTime::File)), mode, prefix,
                         sequence, saveDir, names, actions);
}

}  // namespace tolvane::test
