#include "run/moment/moment_text.h"

#include <cstdio>

namespace tolvane {

std::optional<Moment> LastWriteMoment(const std::string& path) {
    FileTime time;
    if (!LastWriteTime(path, time)) return std::nullopt;
    return LastWriteMoment(time);
}

std::optional<Moment> LastWriteMoment(FileTime lastWrite) {
    if (auto local = LocalMomentOf(lastWrite)) return local;
    // The UTC reading when the local one cannot be had.
    Moment utc;
    if (!ToUtcCalendar(lastWrite, utc.wall)) return std::nullopt;
    utc.utcOffsetMinutes = 0;
    return utc;
}

std::string MomentText(const CalendarTime& calendar) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", calendar.year, calendar.month,
                  calendar.day, calendar.hour, calendar.minute, calendar.second);
    return text;
}

}  // namespace tolvane
