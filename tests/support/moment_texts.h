#pragma once

// How tests write and show shot moments.

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/moment.h"

namespace tolvane {

// A moment's wall clock as EXIF writes it, "YYYY:MM:DD hh:mm:ss"; nothing
// when there is no moment.
inline std::optional<std::string> ExifText(const OrError<Moment>& moment) {
    if (!moment.value) return std::nullopt;
    const CalendarTime& w = moment.value->wall;
    char text[32];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", w.year, w.month, w.day,
                  w.hour, w.minute, w.second);
    return text;
}

// A wall-clock moment, with its sub-second digits and offset when given.
inline Moment WallMoment(int year, int month, int day, int hour, int minute, int second,
                         std::optional<std::int16_t> offsetMinutes = std::nullopt,
                         std::string_view subSeconds = {}) {
    Moment moment;
    moment.wall = {year, month, day, hour, minute, second};
    moment.utcOffsetMinutes = offsetMinutes;
    moment.SetSubSeconds(subSeconds);
    return moment;
}

inline void PrintTo(const Moment& moment, std::ostream* out) {
    const CalendarTime& w = moment.wall;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", w.year, w.month, w.day,
                  w.hour, w.minute, w.second);
    *out << text;
    if (!moment.SubSeconds().empty()) *out << "." << moment.SubSeconds();
    if (moment.utcOffsetMinutes) *out << " offset " << *moment.utcOffsetMinutes << " min";
}

}  // namespace tolvane
