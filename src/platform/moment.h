#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/file_time.h"

namespace tolvane {

// A shot moment as the camera's clock showed it: the wall-clock date and
// time, the fraction of a second when the file stores one (its digits as
// stored), and the clock's offset from UTC when the file stores it. The
// offset is the zone the picture was taken in: the wall clock is never
// converted by it.
struct Moment {
    CalendarTime wall;
    std::optional<std::int16_t> utcOffsetMinutes;
    // The source gave a day alone (a date without a time): the wall clock's
    // 00:00:00 only stands in for a time nobody knows. Not compared.
    bool dateOnly = false;

    // The sub-second digits as stored ("900", "05"); empty when none.
    std::string_view SubSeconds() const { return {m_subSeconds.data(), m_subLength}; }
    // Keeps the leading decimal digits of text (at most kMostSubSecondDigits);
    // none when text does not begin with a digit.
    void SetSubSeconds(std::string_view text);

    bool operator==(const Moment& other) const;

    static constexpr std::size_t kMostSubSecondDigits = 9;

private:
    std::array<char, kMostSubSecondDigits> m_subSeconds{};
    std::uint8_t m_subLength = 0;
};

// A moment of the calendar that a name can hold: years 1970 to 9999, every
// field in range (the day within its month), and not the very first second
// of 1970, which a zeroed clock gives.
bool IsUsableWall(const CalendarTime& wall);

// The number of days in a month of the Gregorian calendar.
int DaysInMonth(int year, int month);

// An instant as the local clock showed it then, with the zone's rules of
// that instant (its offset kept); nothing when the system cannot convert
// it. Whether a name can hold it is the caller's to ask (IsUsableWall).
std::optional<Moment> LocalMomentOf(FileTime instant);

// The wall clock of a moment moved by a number of seconds, forward or back,
// across days, months and years: the reading moves, no zone is applied.
// Sub-seconds and offset stay.
Moment Shifted(const Moment& moment, std::int64_t seconds);

// The seconds from b to a. When both moments know their UTC offset they
// are compared as instants, else as wall-clock readings.
std::int64_t SecondsBetween(const Moment& a, const Moment& b);

// Orders moments by wall clock, then sub-seconds read as a decimal fraction;
// a moment without sub-seconds comes after one with them in the same second.
bool ShotBefore(const Moment& a, const Moment& b);

}  // namespace tolvane
