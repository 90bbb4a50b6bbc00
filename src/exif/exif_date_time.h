#pragma once

#include <string_view>

namespace tolvane {

// An EXIF date-time: "YYYY:MM:DD hh:mm:ss", or with the date written
// "YYYY-MM-DD" or "YYYY/MM/DD"; digits only in the number places, month
// 1-12, day 1-31, hour 0-23, minute and second 0-59.
bool IsExifDateTime(std::string_view text);

}  // namespace tolvane
