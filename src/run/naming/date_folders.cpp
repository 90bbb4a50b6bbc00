/*
 * Checks a pattern of date folders once in Parse, then turns each moment into a relative folder,
 * counting the hours before the day's beginning to the previous day.
 */
#include "run/naming/date_folders.h"

namespace tolvane {

namespace {

bool LevelAllowed(std::string_view level) { return !level.empty() && level.front() != '.'; }

// The calendar day before the wall clock's, its time unchanged.
CalendarTime DayBefore(CalendarTime wall) {
    // March 1, 2024 becomes day 0, then February 29; January 1 goes to December 31 of the year
    // before.
    if (--wall.day >= 1) return wall;
    if (--wall.month < 1) {
        wall.month = 12;
        --wall.year;
    }
    wall.day = DaysInMonth(wall.year, wall.month);
    return wall;
}

}  // namespace

std::optional<DateFolders> DateFolders::Parse(std::string_view pattern) {
    DateFolders folders;
    folders.m_pattern = std::string(pattern);
    if (pattern.empty()) return std::nullopt;
    std::size_t levelStart = 0;
    // Runs one step past the end so that the last level is checked too, which refuses a trailing
    // slash.
    for (std::size_t i = 0; i <= pattern.size(); ++i) {
        if (i == pattern.size() || pattern[i] == '/') {
            if (!LevelAllowed(pattern.substr(levelStart, i - levelStart))) return std::nullopt;
            levelStart = i + 1;
        }
    }
    // Without the cast, UTF-8 bytes could be negative and be refused as control characters.
    for (const char c : pattern)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    folders.m_pieces = ParseNamePattern(pattern, kDateSpellings);
    return folders;
}

std::string DateFolders::FolderOf(const Moment& moment, int dayBeginsHour) const {
    // A date alone has no hour to set against the day's beginning.
    Moment day;
    day.wall =
        !moment.dateOnly && moment.wall.hour < dayBeginsHour ? DayBefore(moment.wall) : moment.wall;
    return m_pieces.Render(day, false).before;
}

}  // namespace tolvane
