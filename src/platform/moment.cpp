/*
 * Does calendar arithmetic on wall-clock readings by turning dates into day counts and back.
 * Shifted and SecondsBetween both go through DaysFromEpoch, and DateOfDay brings the shifted count
 * back to a date. Nothing here changes a reading by its UTC offset; only SecondsBetween takes
 * offsets into account, and only when both moments have one.
 */
#include "platform/moment.h"

#include <ctime>

namespace tolvane {

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromEpoch(std::int64_t year, int month, int day) {
    // Years are counted from March, so a leap day is the last day of its year and shifts no later
    // month. 1970-01-01 becomes month 10 of 1969: day 306 of year 369 in era 4, which is 584388 +
    // 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // (153 * m + 2) / 5 gives the days before month m counted from March: 0, 31, 61 for March,
    // April, May.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The date of a day counted from 1970-01-01.
void DateOfDay(std::int64_t days, CalendarTime& wall) {
    days += 719468;
    // Division truncates toward zero, so a negative count is lowered first to land in the era
    // below.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, gives
    // (146096 - 100 + 4 - 1) / 365 = 399, where a plain division would give 400.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    wall.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    wall.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    wall.year = static_cast<int>(yearOfEra + era * 400 + (wall.month <= 2 ? 1 : 0));
}

// A sub-second text as a fraction in nanoseconds.
std::int64_t Nanoseconds(std::string_view digits) {
    std::int64_t value = 0;
    // Pads with zeros on the right, since the digits are a fraction: "05" becomes 50000000 and "9"
    // becomes 900000000.
    for (std::size_t i = 0; i < Moment::kMostSubSecondDigits; ++i)
        value = value * 10 + (i < digits.size() ? digits[i] - '0' : 0);
    return value;
}

}  // namespace

void Moment::SetSubSeconds(std::string_view text) {
    m_subLength = 0;
    while (m_subLength < text.size() && m_subLength < kMostSubSecondDigits &&
           text[m_subLength] >= '0' && text[m_subLength] <= '9') {
        m_subSeconds[m_subLength] = text[m_subLength];
        ++m_subLength;
    }
}

// Sub-seconds are compared as stored digits, so "5" and "50" are unequal here although ShotBefore
// puts neither first. A missing offset also differs from an offset of 0.
bool Moment::operator==(const Moment& other) const {
    const CalendarTime& a = wall;
    const CalendarTime& b = other.wall;
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second &&
           utcOffsetMinutes == other.utcOffsetMinutes && SubSeconds() == other.SubSeconds();
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsUsableWall(const CalendarTime& wall) {
    // The month is checked before DaysInMonth is asked, and a leap second (60) is refused.
    if (wall.year < 1970 || wall.year > 9999 || wall.month < 1 || wall.month > 12 || wall.day < 1 ||
        wall.day > DaysInMonth(wall.year, wall.month) || wall.hour < 0 || wall.hour > 23 ||
        wall.minute < 0 || wall.minute > 59 || wall.second < 0 || wall.second > 59) {
        return false;
    }
    return !(wall.year == 1970 && wall.month == 1 && wall.day == 1 && wall.hour == 0 &&
             wall.minute == 0 && wall.second == 0);
}

std::optional<Moment> LocalMomentOf(FileTime instant) {
    const std::time_t t = static_cast<std::time_t>(instant.seconds);
    // localtime_r applies the zone's rules (offset and daylight saving) that
    // hold at the given moment. The zone is read once per process.
    static const bool zoneRead = (tzset(), true);
    (void)zoneRead;
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return std::nullopt;
    Moment moment;
    moment.wall = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    // tm_gmtoff is in seconds east of UTC: 19800 becomes 330 minutes.
    moment.utcOffsetMinutes = static_cast<std::int16_t>(tm.tm_gmtoff / 60);
    return moment;
}

Moment Shifted(const Moment& moment, std::int64_t seconds) {
    const CalendarTime& w = moment.wall;
    const std::int64_t total = DaysFromEpoch(w.year, w.month, w.day) * 86400 + w.hour * 3600 +
                               w.minute * 60 + w.second + seconds;
    std::int64_t days = total / 86400;
    std::int64_t second = total % 86400;
    // A remainder below zero means the time lies in the day before. One second before 1970-01-01
    // 00:00:00 is total -1, which becomes day -1, second 86399: 1969-12-31 23:59:59.
    if (second < 0) {
        second += 86400;
        --days;
    }
    Moment shifted = moment;
    DateOfDay(days, shifted.wall);
    shifted.wall.hour = static_cast<int>(second / 3600);
    shifted.wall.minute = static_cast<int>(second / 60 % 60);
    shifted.wall.second = static_cast<int>(second % 60);
    return shifted;
}

std::int64_t SecondsBetween(const Moment& a, const Moment& b) {
    const auto seconds = [](const Moment& m) {
        const CalendarTime& w = m.wall;
        return DaysFromEpoch(w.year, w.month, w.day) * 86400 + w.hour * 3600 + w.minute * 60 +
               w.second;
    };
    std::int64_t between = seconds(a) - seconds(b);
    // A clock further east reads later at the same instant, so the difference in offsets comes
    // off. 12:00 at +120 and 11:00 at +60 are 3600 - 60 * 60 = 0 seconds apart.
    if (a.utcOffsetMinutes && b.utcOffsetMinutes)
        between -= (*a.utcOffsetMinutes - *b.utcOffsetMinutes) * 60;
    return between;
}

bool ShotBefore(const Moment& a, const Moment& b) {
    const CalendarTime& x = a.wall;
    const CalendarTime& y = b.wall;
    const auto xs = std::array{x.year, x.month, x.day, x.hour, x.minute, x.second};
    const auto ys = std::array{y.year, y.month, y.day, y.hour, y.minute, y.second};
    if (xs != ys) return xs < ys;
    // Reached only within the same second. When just one side has sub-seconds, a comes first
    // exactly if b is the one without; when both have none, the fractions are equal and the result
    // is false.
    if (a.SubSeconds().empty() != b.SubSeconds().empty()) return b.SubSeconds().empty();
    return Nanoseconds(a.SubSeconds()) < Nanoseconds(b.SubSeconds());
}

}  // namespace tolvane
