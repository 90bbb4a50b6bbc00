#include "file_time.h"

#include <sys/stat.h>

#include <ctime>

#include "platform/located_path.h"

namespace tolvane {

namespace {

void Split(const std::tm& tm, CalendarTime& calendar) {
    calendar.year = tm.tm_year + 1900;
    calendar.month = tm.tm_mon + 1;
    calendar.day = tm.tm_mday;
    calendar.hour = tm.tm_hour;
    calendar.minute = tm.tm_min;
    calendar.second = tm.tm_sec;
}

}  // namespace

bool LastWriteTime(const std::string& path, FileTime& time) {
    const LocatedPath located = Locate(path);
    struct stat st;
    if (located.error != 0 || fstatat(located.Folder(), located.name.c_str(), &st, 0) != 0)
        return false;
    time.seconds = st.st_mtim.tv_sec;
    return true;
}

bool ToLocalCalendar(FileTime time, CalendarTime& calendar) {
    const std::time_t t = static_cast<std::time_t>(time.seconds);
    std::tm tm{};
    // localtime_r applies the zone's rules (offset and daylight saving) that
    // hold at the given moment. The zone is read once per process.
    static const bool zoneRead = (tzset(), true);
    (void)zoneRead;
    if (!localtime_r(&t, &tm)) return false;
    Split(tm, calendar);
    return true;
}

bool ToUtcCalendar(FileTime time, CalendarTime& calendar) {
    const std::time_t t = static_cast<std::time_t>(time.seconds);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return false;
    Split(tm, calendar);
    return true;
}

}  // namespace tolvane
