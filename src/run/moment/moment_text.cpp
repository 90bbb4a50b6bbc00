#include "run/moment/moment_text.h"

#include <cstdio>

namespace tolvane {

namespace {

// Local calendar time of a file time; UTC when the local conversion fails.
bool FileTimeToLocalSystemTime(FileTime time, CalendarTime& calendar) {
    if (ToLocalCalendar(time, calendar)) return true;
    return ToUtcCalendar(time, calendar);
}

}  // namespace

std::string ShotMomentText(const std::string& path) {
    FileTime time;
    if (!LastWriteTime(path, time)) return {};
    return ShotMomentText(time);
}

std::string ShotMomentText(FileTime lastWrite) {
    CalendarTime calendar;
    if (!FileTimeToLocalSystemTime(lastWrite, calendar)) return {};
    return MomentText(calendar);
}

std::string MomentText(const CalendarTime& calendar) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", calendar.year, calendar.month,
                  calendar.day, calendar.hour, calendar.minute, calendar.second);
    return text;
}

}  // namespace tolvane
