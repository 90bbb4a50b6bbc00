/*
 * Converts the times found in containers into checked moments. Counts of seconds are shifted from
 * their own epoch to 1970 and become UTC instants. Texts are parsed by a cursor whose steps are
 * chained with &&, so the first mismatch ends the parse; they become wall clocks, except that an
 * ISO text ending in Z becomes an instant. Impossible dates and trailing characters give no
 * moment.
 */
#include "moment_values.h"

#include <array>

namespace tolvane {

namespace {

constexpr std::int64_t kLastSecond = 253402300799;  // 9999-12-31 23:59:59 UTC

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromEpoch(int year, int month, int day) {
    // Years are counted from March, which puts the leap day last. For 2023-08-15, y is 2023, era
    // 5, yearOfEra 23, dayOfYear 153 + 14 = 167 and dayOfEra 8567, so the result is 730485 + 8567
    // - 719468 = 19584.
    const int y = month <= 2 ? year - 1 : year;
    // Division truncates toward zero, so 399 is subtracted first to round negative years down: y =
    // -1 gives era -1 and yearOfEra 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

// Reads a text from left to right; every step either consumes what it
// expects or fails and leaves the position unchanged.
class TextCursor {
public:
    explicit TextCursor(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_at == m_text.size(); }
    bool Take(char c) {
        if (AtEnd() || m_text[m_at] != c) return false;
        ++m_at;
        return true;
    }
    bool TakeAny(std::string_view chars, char& taken) {
        if (AtEnd() || chars.find(m_text[m_at]) == std::string_view::npos) return false;
        taken = m_text[m_at++];
        return true;
    }
    // Exactly count digits.
    bool Number(int count, int& value) {
        // Checked before the loop so that indexing stays inside the text. The value is written
        // only on success.
        if (m_text.size() - m_at < static_cast<std::size_t>(count)) return false;
        int result = 0;
        for (int i = 0; i < count; ++i) {
            const char c = m_text[m_at + static_cast<std::size_t>(i)];
            if (c < '0' || c > '9') return false;
            result = result * 10 + (c - '0');
        }
        m_at += static_cast<std::size_t>(count);
        value = result;
        return true;
    }
    // One or more digits, at most maxCount.
    bool NumberUpTo(int maxCount, int& value) {
        int digits = 0;
        int result = 0;
        // Digits beyond maxCount stay for the next step: "155" with a maximum of 2 gives 15, and a
        // following Take(' ') then fails on the last 5.
        while (digits < maxCount && !AtEnd() && m_text[m_at] >= '0' && m_text[m_at] <= '9') {
            result = result * 10 + (m_text[m_at++] - '0');
            ++digits;
        }
        value = result;
        return digits > 0;
    }
    // Takes characters of any kind; an empty result means that too few were left.
    std::string_view Word(std::size_t length) {
        if (m_text.size() - m_at < length) return {};
        const std::string_view word = m_text.substr(m_at, length);
        m_at += length;
        return word;
    }
    void SkipSpaces() {
        while (!AtEnd() && m_text[m_at] == ' ') ++m_at;
    }
    // The run of digits that comes next, perhaps none.
    std::string_view Digits() {
        const std::size_t first = m_at;
        while (!AtEnd() && m_text[m_at] >= '0' && m_text[m_at] <= '9') ++m_at;
        return m_text.substr(first, m_at - first);
    }

private:
    // A view, so the caller's text must outlive the cursor. m_at never passes the text's size,
    // which keeps the size differences above from wrapping.
    std::string_view m_text;
    std::size_t m_at = 0;
};

bool ReadTimeOfDay(TextCursor& cursor, CalendarTime& clock) {
    return cursor.Number(2, clock.hour) && cursor.Take(':') && cursor.Number(2, clock.minute) &&
           cursor.Take(':') && cursor.Number(2, clock.second);
}

std::optional<MediaMoment> CheckedClock(const CalendarTime& clock) {
    Moment moment;
    moment.wall = clock;
    return CheckedWall(moment);
}

// The length of 5 is given because the set contains a NUL, where a plain C string would end. A
// text of nothing but fill becomes empty and fails at the parser's first step.
std::string_view WithoutTrailingFill(std::string_view text) {
    const std::size_t end = text.find_last_not_of(std::string_view(" \r\n\t\0", 5));
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Matches the exact case and returns 1 to 12, or 0 for any other text, including the empty word of
// a text that ended early.
int MonthOfName(std::string_view name) {
    static constexpr std::array<std::string_view, 12> kNames = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<int>(i) + 1;
    }
    return 0;
}

// "Mon Aug 15 14:30:05 2023"; the day may be padded with a space.
std::optional<MediaMoment> ParseWordedDate(std::string_view text) {
    TextCursor cursor(text);
    CalendarTime clock;
    // The weekday is stepped over without being compared with the date.
    if (cursor.Word(3).empty() || !cursor.Take(' ')) return std::nullopt;
    clock.month = MonthOfName(cursor.Word(3));
    // Takes the separating space together with the padding of a one-digit day, as in "Aug  5".
    cursor.SkipSpaces();
    if (clock.month == 0 || !cursor.NumberUpTo(2, clock.day) || !cursor.Take(' ') ||
        !ReadTimeOfDay(cursor, clock) || !cursor.Take(' ') || !cursor.Number(4, clock.year) ||
        !cursor.AtEnd()) {
        return std::nullopt;
    }
    return CheckedClock(clock);
}

// "2023:08:15 14:30:05" with ':', '-' or '/' between the date's fields.
std::optional<MediaMoment> ParseNumericDate(std::string_view text) {
    TextCursor cursor(text);
    CalendarTime clock;
    char separator = 0;
    // The second separator must repeat the first: "2023-08-15" passes, "2023-08:15" does not.
    if (!cursor.Number(4, clock.year) || !cursor.TakeAny(":-/", separator) ||
        !cursor.Number(2, clock.month) || !cursor.Take(separator) || !cursor.Number(2, clock.day) ||
        !cursor.Take(' ') || !ReadTimeOfDay(cursor, clock) || !cursor.AtEnd()) {
        return std::nullopt;
    }
    return CheckedClock(clock);
}

}  // namespace

std::optional<MediaMoment> MomentSinceEpoch(std::int64_t seconds, std::int64_t epoch) {
    // A count of zero is treated as no time stored, whatever the epoch.
    if (seconds == 0) return std::nullopt;
    // Both bounds are checked before the sum, which then cannot overflow.
    if (seconds <= -epoch || seconds > kLastSecond - epoch) return std::nullopt;
    // The sum lies between 1 and kLastSecond. With an epoch of 100, for example, seconds may go
    // down to -99.
    return UtcSeconds{seconds + epoch};
}

std::optional<MediaMoment> CheckedWall(const Moment& moment) {
    if (!IsUsableWall(moment.wall)) return std::nullopt;
    return moment;
}

std::optional<MediaMoment> ParseIsoDateTime(std::string_view text) {
    TextCursor cursor(WithoutTrailingFill(text));
    Moment moment;
    CalendarTime& clock = moment.wall;
    if (!cursor.Number(4, clock.year) || !cursor.Take('-') || !cursor.Number(2, clock.month) ||
        !cursor.Take('-') || !cursor.Number(2, clock.day) || !cursor.Take('T') ||
        !ReadTimeOfDay(cursor, clock)) {
        return std::nullopt;
    }
    if (cursor.Take('.')) {
        // A point must be followed by at least one digit. The digits are handed on as text, so
        // leading zeros are kept.
        const std::string_view fraction = cursor.Digits();
        if (fraction.empty()) return std::nullopt;
        moment.SetSubSeconds(fraction);
    }
    // Comes before the conversion below, so DaysFromEpoch gets only dates that passed the check.
    if (!IsUsableWall(clock)) return std::nullopt;
    if (cursor.Take('Z')) {
        if (!cursor.AtEnd()) return std::nullopt;
        // DaysFromEpoch returns 64 bits, so the product is not computed in int.
        // 2023-08-15T14:30:05Z gives 19584 * 86400 + 52205 = 1692109805. The fraction is not
        // carried into the instant.
        const std::int64_t seconds = DaysFromEpoch(clock.year, clock.month, clock.day) * 86400 +
                                     clock.hour * 3600 + clock.minute * 60 + clock.second;
        return MomentSinceEpoch(seconds, 0);
    }
    char sign = 0;
    if (cursor.TakeAny("+-", sign)) {
        int hours = 0;
        int minutes = 0;
        if (!cursor.Number(2, hours)) return std::nullopt;
        // The result is ignored because the colon is optional: "+02:00" and "+0200" both give 120.
        cursor.Take(':');
        if (!cursor.Number(2, minutes) || hours > 23 || minutes > 59) return std::nullopt;
        const int total = hours * 60 + minutes;
        // The limits above keep the total within 1439 either way, which fits 16 bits; "-03:30"
        // becomes -210. Without a sign the offset is left as it was.
        moment.utcOffsetMinutes = static_cast<std::int16_t>(sign == '-' ? -total : total);
    }
    if (!cursor.AtEnd()) return std::nullopt;
    return moment;
}

std::optional<MediaMoment> ParseAviDateText(std::string_view text) {
    const std::string_view trimmed = WithoutTrailingFill(text);
    // No text fits both forms, since the fourth character is a digit in one and a space in the
    // other, so the order of the attempts does not affect the result.
    if (const auto numeric = ParseNumericDate(trimmed)) return numeric;
    return ParseWordedDate(trimmed);
}

}  // namespace tolvane
