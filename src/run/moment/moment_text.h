#pragma once

#include <string>

#include "platform/file_time.h"

namespace tolvane {

// The shot-moment text of a file from its last-write time in local time,
// YYYYMMDD_hhmmss; empty when the file cannot be examined.
std::string ShotMomentText(const std::string& path);
// The same from a last-write time already known.
std::string ShotMomentText(FileTime lastWrite);

// A calendar time as a shot-moment text, YYYYMMDD_hhmmss.
std::string MomentText(const CalendarTime& calendar);

}  // namespace tolvane
