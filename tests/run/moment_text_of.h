#pragma once

#include <cstdio>
#include <string>

#include "run/moment/shot_moment.h"

namespace tolvane::test {

// A file's shot moment as a name holds it, YYYYMMDD_hhmmss; empty when it
// has none. Written out here, apart from the name builder, as the tests'
// own reading of a moment.
inline std::string TextOf(const ShotMoment& shot) {
    if (!shot.moment) return {};
    const CalendarTime& w = shot.moment->wall;
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", w.year, w.month, w.day, w.hour,
                  w.minute, w.second);
    return text;
}

}  // namespace tolvane::test
