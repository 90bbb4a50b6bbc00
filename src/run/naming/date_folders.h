#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/moment.h"
#include "run/settings/name_pattern.h"

namespace tolvane {

// The folders below a save folder that copies go to by their shot date: a
// pattern of levels separated by "/", each of literal text and the date
// fields YYYY, YY, MM and DD ("YYYY/YYYY-MM-DD").
class DateFolders {
public:
    // The pattern, or nothing when it could lead out of the save folder (an
    // absolute path, an empty level, "..") or make a hidden folder (a level
    // beginning with "."), or holds a control character.
    static std::optional<DateFolders> Parse(std::string_view pattern);

    // The folder of a moment, relative to the save folder: its date, or the
    // day before when its hour lies before dayBeginsHour (0-23), so that a
    // night's photos stay with the evening's. A moment of a date alone
    // stays in its day.
    std::string FolderOf(const Moment& moment, int dayBeginsHour) const;

    const std::string& Pattern() const { return m_pattern; }
    bool operator==(const DateFolders& other) const { return m_pattern == other.m_pattern; }

private:
    std::string m_pattern;
    NamePattern m_pieces;  // its text pieces hold the "/" between levels
};

// The patterns the window offers.
inline constexpr std::string_view kDateFolderPresets[] = {"YYYY/MM/DD", "YYYY/YYYY-MM-DD",
                                                          "YYYY/YYYYMMDD", "YYYY-MM"};

}  // namespace tolvane
