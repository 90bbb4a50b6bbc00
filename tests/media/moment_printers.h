#pragma once

// How test failures show media moments.

#include <cstdio>
#include <ostream>

#include "media/media_moment.h"

namespace tolvane {

inline void PrintTo(const UtcSeconds& moment, std::ostream* out) {
    *out << "UTC " << moment.seconds;
}

inline void PrintTo(const WallClock& clock, std::ostream* out) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d wall", clock.year, clock.month,
                  clock.day, clock.hour, clock.minute, clock.second);
    *out << text;
}

}  // namespace tolvane
