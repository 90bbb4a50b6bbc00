#pragma once

#include <cstdint>
#include <string>

#include "run/acts/file_actions.h"
#include "run/acts/name_index.h"
#include "run/moment/shot_moment.h"
#include "run/naming/name_builder.h"

namespace tolvane::test {

// Names one file on its own: its moment read now (a video's from its
// last-write time), its folder listed now.
inline RenameOutcome RenameOneFile(const std::string& path, int mode, const std::string& prefix,
                                   std::uint32_t* sequence, const std::string& saveDir,
                                   FileActions& actions) {
    NameIndex names;
    return tolvane::RenameOneFile(path, ShotMomentOf(path, VideoTime::File), mode, prefix, sequence,
                                  saveDir, names, actions);
}

}  // namespace tolvane::test
