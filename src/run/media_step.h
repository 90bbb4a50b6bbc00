#pragma once

#include <string>

namespace tolvane {

// The shot-moment text of a video file from the recording moment its
// container stores, YYYYMMDD_hhmmss: an instant in local time, with the
// time-zone rules in force at that instant; a camera's wall clock as it
// reads. Empty when the container holds no usable moment.
std::string ShotMomentFromMedia(const std::string& path);

}  // namespace tolvane
