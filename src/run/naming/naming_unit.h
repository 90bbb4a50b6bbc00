#pragma once

#include <cstdint>
#include <vector>

#include "run/moment/shot_moment.h"
#include "run/naming/group_name_builder.h"

namespace tolvane {

// The files a run names as one, and the moment they are named by: a group
// kept together (its members, then the sidecars that follow them), or a
// file on its own, which is a group of one.
struct NamingUnit {
    std::vector<GroupFile> files;
    std::uint32_t members = 0;  // files[0 .. members) are photos or videos
    bool hasPhoto = false;
    ShotMoment moment;
    std::uint32_t momentFile = 0;  // the list index of the file the moment is of
    // Sidecars, and other halves the run does not collect, that stay where
    // they are when the unit's first file moves.
    std::uint32_t sidecarsLeft = 0;
    std::uint32_t companionsLeft = 0;
};

// Whether a member's own moment is close enough to its leader's for both
// to be one shot: within a minute (a Live Photo's video starts about 1.5 s
// before its picture; RAW and JPEG halves carry the same second).
bool ShotTogether(const Moment& leader, const Moment& member);

// Whether a moment came from the file's content, not its name or times.
bool IsContentMoment(const ShotMoment& moment);

// Puts units in the order they were shot: by moment, sub-seconds included
// (a moment without them after those with them in its second), then by the
// name of their first file; a unit without a moment comes last.
void SortByShotMoment(std::vector<NamingUnit>& units);

}  // namespace tolvane
