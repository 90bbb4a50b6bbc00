/*
 * Turns the recording moment a video stores into name text: OpenContent opens the file,
 * ReadMediaMoment reads it, and the result becomes a calendar time for MomentText.
 */
#include "run/media_step.h"

#include <variant>

#include "bytes/byte_source.h"
#include "media/media_moment.h"
#include "platform/file_time.h"
#include "run/name_builder.h"

namespace tolvane {

std::string ShotMomentFromMedia(const std::string& path, ContentRead* read) {
    const FileForReading file = OpenContent(path, read);
    if (!file.fd.IsOpen()) return {};
    FileSource source(file.fd.Get(), file.size);
    const auto moment = ReadMediaMoment(source);
    // Noted before the moment is tested, so the caller learns of an interruption even when the
    // text returned is empty.
    if (source.Interrupted() && read != nullptr) read->interrupted = true;
    if (!moment) return {};
    CalendarTime calendar;
    // Only an instant goes through the local zone's rules, which can fail; a wall clock is copied
    // field by field.
    if (const auto* instant = std::get_if<UtcSeconds>(&*moment)) {
        if (!ToLocalCalendar(FileTime{instant->seconds}, calendar)) return {};
    } else {
        const WallClock& clock = std::get<WallClock>(*moment);
        calendar = {clock.year, clock.month, clock.day, clock.hour, clock.minute, clock.second};
    }
    return MomentText(calendar);
}

}  // namespace tolvane
