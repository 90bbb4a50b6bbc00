#include "run/moment/moment_text.h"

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

}  // namespace tolvane
