#include "run/naming/date_folders.h"

#include <cstdio>

namespace tolvane {

namespace {

struct FieldName {
    std::string_view letters;
    int field;
};

// Longest first: "YYYY" is one field, not two "YY".
constexpr FieldName kFieldNames[] = {{"YYYY", 1}, {"YY", 2}, {"MM", 3}, {"DD", 4}};

bool LevelAllowed(std::string_view level) { return !level.empty() && level.front() != '.'; }

// The calendar day before the wall clock's, its time unchanged.
CalendarTime DayBefore(CalendarTime wall) {
    if (--wall.day >= 1) return wall;
    if (--wall.month < 1) {
        wall.month = 12;
        --wall.year;
    }
    wall.day = DaysInMonth(wall.year, wall.month);
    return wall;
}

void AppendDigits(std::string& text, int value, int digits) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
    text += buffer;
}

}  // namespace

std::optional<DateFolders> DateFolders::Parse(std::string_view pattern) {
    DateFolders folders;
    folders.m_pattern = std::string(pattern);
    if (pattern.empty()) return std::nullopt;
    std::size_t levelStart = 0;
    for (std::size_t i = 0; i <= pattern.size(); ++i) {
        if (i == pattern.size() || pattern[i] == '/') {
            if (!LevelAllowed(pattern.substr(levelStart, i - levelStart))) return std::nullopt;
            levelStart = i + 1;
        }
    }
    for (std::size_t i = 0; i < pattern.size();) {
        if (static_cast<unsigned char>(pattern[i]) < 0x20 || pattern[i] == 0x7f)
            return std::nullopt;
        bool matched = false;
        for (const FieldName& name : kFieldNames) {
            if (pattern.substr(i, name.letters.size()) != name.letters) continue;
            folders.m_pieces.push_back({static_cast<Field>(name.field), {}});
            i += name.letters.size();
            matched = true;
            break;
        }
        if (matched) continue;
        if (folders.m_pieces.empty() || folders.m_pieces.back().field != Field::Text)
            folders.m_pieces.push_back({Field::Text, {}});
        folders.m_pieces.back().text += pattern[i++];
    }
    return folders;
}

std::string DateFolders::FolderOf(const Moment& moment, int dayBeginsHour) const {
    // A date alone has no hour to set against the day's beginning.
    const CalendarTime day =
        !moment.dateOnly && moment.wall.hour < dayBeginsHour ? DayBefore(moment.wall) : moment.wall;
    std::string folder;
    for (const Piece& piece : m_pieces) {
        switch (piece.field) {
        case Field::Text: folder += piece.text; break;
        case Field::Year: AppendDigits(folder, day.year, 4); break;
        case Field::ShortYear: AppendDigits(folder, day.year % 100, 2); break;
        case Field::Month: AppendDigits(folder, day.month, 2); break;
        case Field::Day: AppendDigits(folder, day.day, 2); break;
        }
    }
    return folder;
}

}  // namespace tolvane
