#pragma once

// How test failures show media moments.

#include <ostream>

#include "media/moment_values.h"
#include "support/moment_texts.h"

namespace tolvane {

inline void PrintTo(const UtcSeconds& moment, std::ostream* out) {
    *out << "UTC " << moment.seconds;
}

}  // namespace tolvane
