#pragma once

#include <string>

#include "run/moment/content_read.h"

namespace tolvane {

// The shot-moment text of a video file from the recording moment its
// container stores, YYYYMMDD_hhmmss: an instant in local time, with the
// time-zone rules in force at that instant; a camera's wall clock as it
// reads. Empty when the container holds no usable moment. read, when given,
// learns whether the file could be read.
std::string ShotMomentFromMedia(const std::string& path, ContentRead* read = nullptr);

}  // namespace tolvane
