#include "run/moment/name_date.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <regex>
#include <string>
#include <tuple>

namespace tolvane {

namespace {

// How a form of name writes its moment.
enum class Reading {
    LocalWall,    // groups: year, month, day[, hour, minute, second[, milliseconds]]
    LocalTwelve,  // groups: year, month, day, hour 1-12, minute, second, AM or PM
    UtcWall,      // groups: year, month, day, hour, minute, second, milliseconds
    UtcMillis,    // groups: seconds since 1970, milliseconds
};

// A form of name. Its pattern is matched against the whole name, ignoring
// letter case, with kTail after it; a cheap test comes first: the name begins
// with one of the starts (ignoring case), or, for the forms that may begin
// anyhow, holds YYYYMMDD_hhmmss somewhere.
struct NameForm {
    std::array<std::string_view, 2> starts;
    const char* pattern;
    Reading reading;
};

// Whatever ends the name after its date: nothing, or anything that begins
// with other than a digit, so that no date is read out of a longer run.
constexpr const char* kTail = "(?:[^0-9].*)?";

// The first form that matches a name gives its moment. The Pixel's form comes
// before this program's own, which it would match too.
constexpr NameForm kForms[] = {
    {{"PXL_"}, R"(PXL_(\d{4})(\d{2})(\d{2})_(\d{2})(\d{2})(\d{2})(\d{3}))", Reading::UtcWall},
    {{"mmexport", "wx_camera_"}, R"((?:mmexport|wx_camera_)(\d{10})(\d{3}))", Reading::UtcMillis},
    {{"IMG-", "VID-"}, R"((?:IMG|VID)-(\d{4})(\d{2})(\d{2})-WA\d+)", Reading::LocalWall},
    {{"Screenshot_"},
     R"(Screenshot_(\d{4})(\d{2})(\d{2})-(\d{2})(\d{2})(\d{2}))",
     Reading::LocalWall},
    {{"Screenshot_"},
     R"(Screenshot_(\d{4})-(\d{2})-(\d{2})-(\d{2})-(\d{2})-(\d{2})(?:-(\d{3}))?)",
     Reading::LocalWall},
    // A 12-hour clock puts a space, or on newer systems a narrow no-break
    // space (U+202F), before AM or PM.
    {{"Screenshot ", "Screen Shot "},
     R"((?:Screenshot|Screen Shot) (\d{4})-(\d{2})-(\d{2}) at (\d{1,2})\.(\d{2})\.(\d{2})(?: |\xE2\x80\xAF)(AM|PM))",
     Reading::LocalTwelve},
    {{"Screenshot ", "Screen Shot "},
     R"((?:Screenshot|Screen Shot) (\d{4})-(\d{2})-(\d{2}) at (\d{2})\.(\d{2})\.(\d{2}))",
     Reading::LocalWall},
    {{"photo_", "video_"},
     R"((?:photo|video)_(\d{4})-(\d{2})-(\d{2})_(\d{2})-(\d{2})-(\d{2}))",
     Reading::LocalWall},
    {{"signal-"}, R"(signal-(\d{4})-(\d{2})-(\d{2})-(\d{2})(\d{2})(\d{2}))", Reading::LocalWall},
    {{"signal-"},
     R"(signal-(\d{4})-(\d{2})-(\d{2})-(\d{2})-(\d{2})-(\d{2})(?:-(\d{3}))?)",
     Reading::LocalWall},
    // This program's names: modes 1 and 2 put a counter of three or more
    // digits after the seconds, mode 2 a prefix and "_" before the date.
    {{}, R"((?:.*_)?(\d{4})(\d{2})(\d{2})_(\d{2})(\d{2})(\d{2})\d{3,})", Reading::LocalWall},
    {{}, R"((?:IMG_|VID_)?(\d{4})(\d{2})(\d{2})_(\d{2})(\d{2})(\d{2}))", Reading::LocalWall},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool BeginsIgnoringCase(std::string_view name, std::string_view start) {
    if (name.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (AsciiLower(name[i]) != AsciiLower(start[i])) return false;
    return true;
}

// Whether the name holds eight digits, "_" and six digits.
bool HoldsCompactDateTime(std::string_view name) {
    constexpr std::string_view kShape = "dddddddd_dddddd";
    for (std::size_t at = 0; at + kShape.size() <= name.size(); ++at) {
        std::size_t i = 0;
        while (i < kShape.size() &&
               (kShape[i] == 'd' ? IsDigit(name[at + i]) : name[at + i] == kShape[i]))
            ++i;
        if (i == kShape.size()) return true;
    }
    return false;
}

bool MayMatch(const NameForm& form, std::string_view name) {
    if (form.starts[0].empty()) return HoldsCompactDateTime(name);
    for (const std::string_view start : form.starts)
        if (!start.empty() && BeginsIgnoringCase(name, start)) return true;
    return false;
}

constexpr std::size_t kFormCount = std::size(kForms);

const std::array<std::regex, kFormCount>& Patterns() {
    static const std::array<std::regex, kFormCount> patterns = [] {
        std::array<std::regex, kFormCount> compiled;
        for (std::size_t i = 0; i < kFormCount; ++i) {
            compiled[i] =
                std::regex(std::string(kForms[i].pattern) + kTail,
                           std::regex::ECMAScript | std::regex::icase | std::regex::optimize);
        }
        return compiled;
    }();
    return patterns;
}

// A name longer than a file system allows is no file's.
constexpr std::size_t kLongestName = 255;
constexpr int kEarliestYear = 1990;
constexpr std::int64_t kDaySeconds = 86400;

using Match = std::match_results<std::string_view::const_iterator>;

// A matched group's digits as a number; 0 when the group took no part.
std::int64_t Number(const Match& match, std::size_t group) {
    std::int64_t value = 0;
    if (group < match.size() && match[group].matched)
        for (const char c : match[group].str()) value = value * 10 + (c - '0');
    return value;
}

std::string Group(const Match& match, std::size_t group) {
    return group < match.size() && match[group].matched ? match[group].str() : std::string();
}

CalendarTime WallOf(const Match& match) {
    return {static_cast<int>(Number(match, 1)), static_cast<int>(Number(match, 2)),
            static_cast<int>(Number(match, 3)), static_cast<int>(Number(match, 4)),
            static_cast<int>(Number(match, 5)), static_cast<int>(Number(match, 6))};
}

// Seconds since 1970 of a wall clock read as UTC.
std::int64_t UtcSeconds(const CalendarTime& wall) {
    using namespace std::chrono;
    const sys_days day = year{wall.year} / month{static_cast<unsigned>(wall.month)} /
                         std::chrono::day{static_cast<unsigned>(wall.day)};
    return day.time_since_epoch().count() * kDaySeconds + wall.hour * 3600 + wall.minute * 60 +
           wall.second;
}

std::optional<NameMoment> Read(const Match& match, Reading reading) {
    NameMoment found;
    Moment& moment = found.moment;
    switch (reading) {
    case Reading::LocalWall:
        moment.wall = WallOf(match);
        if (!IsUsableWall(moment.wall)) return std::nullopt;
        moment.SetSubSeconds(Group(match, 7));
        moment.dateOnly = Group(match, 4).empty();
        return found;
    case Reading::LocalTwelve: {
        moment.wall = WallOf(match);
        if (moment.wall.hour < 1 || moment.wall.hour > 12) return std::nullopt;
        const bool afternoon = AsciiLower(Group(match, 7)[0]) == 'p';
        moment.wall.hour = moment.wall.hour % 12 + (afternoon ? 12 : 0);
        if (!IsUsableWall(moment.wall)) return std::nullopt;
        return found;
    }
    case Reading::UtcWall: {
        const CalendarTime utc = WallOf(match);
        if (!IsUsableWall(utc)) return std::nullopt;
        const std::optional<Moment> local = LocalMomentOf(FileTime{UtcSeconds(utc)});
        if (!local) return std::nullopt;
        moment = *local;
        moment.SetSubSeconds(Group(match, 7));
        found.utc = true;
        return found;
    }
    case Reading::UtcMillis: {
        const std::optional<Moment> local = LocalMomentOf(FileTime{Number(match, 1)});
        if (!local) return std::nullopt;
        moment = *local;
        moment.SetSubSeconds(Group(match, 2));
        found.utc = true;
        return found;
    }
    }
    return std::nullopt;
}

// Whether a wall clock lies between the earliest year and a day after now.
bool IsPlausible(const CalendarTime& wall, FileTime now) {
    CalendarTime latest;
    if (wall.year < kEarliestYear || !ToUtcCalendar(FileTime{now.seconds + kDaySeconds}, latest))
        return false;
    const auto fields = [](const CalendarTime& t) {
        return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second);
    };
    return fields(wall) <= fields(latest);
}

}  // namespace

std::optional<NameMoment> NameShotMoment(std::string_view name, FileTime now) {
    if (name.size() > kLongestName) return std::nullopt;
    const auto& patterns = Patterns();
    // The first form that matches decides: a date out of range there is no
    // date, whatever a later form would read.
    for (std::size_t i = 0; i < kFormCount; ++i) {
        Match match;
        if (!MayMatch(kForms[i], name)) continue;
        if (!std::regex_match(name.begin(), name.end(), match, patterns[i])) continue;
        const std::optional<NameMoment> found = Read(match, kForms[i].reading);
        if (found && IsPlausible(found->moment.wall, now)) return found;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tolvane
