#include "run/moment/media_step.h"

#include <variant>

#include "bytes/byte_source.h"
#include "media/media_moment.h"
#include "media/moment_values.h"
#include "platform/file_time.h"
#include "run/moment/moment_text.h"

namespace tolvane {

std::string ShotMomentFromMedia(const std::string& path, ContentRead* read) {
    const FileForReading file = OpenContent(path, read);
    if (!file.fd.IsOpen()) return {};
    FileSource source(file.fd.Get(), file.identity.size);
    const auto moment = ReadMediaMoment(source);
    if (source.Interrupted() && read != nullptr) read->interrupted = true;
    if (!moment) return {};
    WallClock clock;
    if (const auto* instant = std::get_if<UtcSeconds>(&*moment)) {
        CalendarTime local;
        if (!ToLocalCalendar(FileTime{instant->seconds}, local)) return {};
        clock = {local.year, local.month, local.day, local.hour, local.minute, local.second};
    } else {
        clock = std::get<WallClock>(*moment);
    }
    // The name holds the local moment: an instant the reader accepts may lie
    // outside the years 1970 to 9999 in the local zone, and is then as
    // unusable as no moment at all.
    if (!CheckedWallClock(clock)) return {};
    return MomentText({clock.year, clock.month, clock.day, clock.hour, clock.minute, clock.second});
}

}  // namespace tolvane
