#pragma once

#include <cstdint>
#include <string>

namespace tolvane {

// A moment in UTC, as the file system keeps it.
struct FileTime {
    std::int64_t seconds = 0;  // since 1970-01-01 00:00:00 UTC
};

// Calendar fields of a moment.
struct CalendarTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The file's last-write time; false when the file cannot be examined. The
// path may be of any length (see Locate).
bool LastWriteTime(const std::string& path, FileTime& time);

// Local calendar time of a moment, worked out with the time-zone rules in
// force at that moment (not at the moment of the call).
bool ToLocalCalendar(FileTime time, CalendarTime& calendar);

// UTC calendar time of a moment.
bool ToUtcCalendar(FileTime time, CalendarTime& calendar);

}  // namespace tolvane
