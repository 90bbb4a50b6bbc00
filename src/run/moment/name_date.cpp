#include "run/moment/name_date.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <tuple>

#include "platform/ascii_case.h"

namespace tolvane {

namespace {

// How a form of name writes its moment.
enum class Reading {
    LocalWall,    // groups: year, month, day[, hour, minute, second[, milliseconds]]
    LocalTwelve,  // groups: year, month, day, hour 1-12, minute, second, AM or PM
    UtcWall,      // groups: year, month, day, hour, minute, second, milliseconds
    UtcMillis,    // groups: seconds since 1970, milliseconds
    LocalDay,     // groups: year, month, day; the name's number follows
};

// A form of name. Its pattern is matched against the whole name, ignoring
// letter case, with kTail after it; a cheap test comes first: the name begins
// with one of the starts (ignoring case), or, for the forms that may begin
// anyhow, holds YYYYMMDD_hhmmss somewhere.
struct NameForm {
    std::array<std::string_view, 2> starts;
    const char* pattern;
    Reading reading;
    bool own = false;  // a name this program gives
};

// Whatever ends the name after its date: nothing, or anything that begins
// with other than a digit, so that no date is read out of a longer run.
constexpr const char* kTail = "(?:[^0-9].*)?";

// The first form that matches a name gives its moment. The Pixel's form comes
// before this program's own, which it would match too, unless the run's own
// prefix says the name is the program's (kOwnForms).
constexpr NameForm kForms[] = {
    {{"PXL_"}, R"(PXL_(\d{4})(\d{2})(\d{2})_(\d{2})(\d{2})(\d{2})(\d{3}))", Reading::UtcWall},
    // Seconds since 1970 from 2001 on: ten digits, the first of them not 0.
    {{"mmexport", "wx_camera_"},
     R"((?:mmexport|wx_camera_)([1-9]\d{9})(\d{3}))",
     Reading::UtcMillis},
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
    {{}, R"((?:.*_)?(\d{4})(\d{2})(\d{2})_(\d{2})(\d{2})(\d{2})\d{3,})", Reading::LocalWall, true},
    {{}, R"((?:IMG_|VID_)?(\d{4})(\d{2})(\d{2})_(\d{2})(\d{2})(\d{2}))", Reading::LocalWall},
};

// This program's names after the run's own prefix and "_" (OwnNames): mode
// 2's, tried before every other form, and mode 4's, with the day and the
// run's number (at least two digits), tried after every other form, which
// a number of six digits may look like.
constexpr std::size_t kOwnShotTimeForm = 0;
constexpr std::size_t kOwnDayForm = 1;
constexpr NameForm kOwnForms[] = {
    {{}, R"((?:VID_)?(\d{4})(\d{2})(\d{2})_(\d{2})(\d{2})(\d{2})\d{3,})", Reading::LocalWall, true},
    {{}, R"((?:VID_)?(\d{4})(\d{2})(\d{2})_\d{2,})", Reading::LocalDay, true},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
        if (!start.empty() && StartsWithIgnoringAsciiCase(name, start)) return true;
    return false;
}

constexpr std::size_t kFormCount = std::size(kForms);
constexpr std::size_t kOwnFormCount = std::size(kOwnForms);

template <std::size_t Count>
std::array<std::regex, Count> Compiled(const NameForm (&forms)[Count]) {
    std::array<std::regex, Count> compiled;
    for (std::size_t i = 0; i < Count; ++i) {
        compiled[i] = std::regex(std::string(forms[i].pattern) + kTail,
                                 std::regex::ECMAScript | std::regex::icase | std::regex::optimize);
    }
    return compiled;
}

const std::array<std::regex, kFormCount>& Patterns() {
    static const std::array<std::regex, kFormCount> patterns = Compiled(kForms);
    return patterns;
}

const std::array<std::regex, kOwnFormCount>& OwnPatterns() {
    static const std::array<std::regex, kOwnFormCount> patterns = Compiled(kOwnForms);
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
    case Reading::LocalDay:
        moment.wall = WallOf(match);
        moment.wall.hour = moment.wall.minute = moment.wall.second = 0;
        if (!IsUsableWall(moment.wall)) return std::nullopt;
        return found;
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

}  // namespace

bool IsPlausibleShotWall(const CalendarTime& wall, FileTime now) {
    CalendarTime latest;
    if (wall.year < kEarliestYear || !ToUtcCalendar(FileTime{now.seconds + kDaySeconds}, latest))
        return false;
    const auto fields = [](const CalendarTime& t) {
        return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second);
    };
    return fields(wall) <= fields(latest);
}

namespace {

// The moment of a name that matches form, when it does; a date out of
// range there is no date, whatever another form would read.
std::optional<std::optional<NameMoment>> MatchForm(std::string_view name, const NameForm& form,
                                                   const std::regex& pattern, FileTime now) {
    Match match;
    if (!std::regex_match(name.begin(), name.end(), match, pattern)) return std::nullopt;
    std::optional<NameMoment> found = Read(match, form.reading);
    if (!found || !IsPlausibleShotWall(found->moment.wall, now)) return std::optional<NameMoment>();
    found->own = form.own;
    return found;
}

}  // namespace

std::optional<NameMoment> NameShotMoment(std::string_view name, FileTime now,
                                         std::optional<std::string_view> ownPrefix) {
    if (name.size() > kLongestName) return std::nullopt;
    // After the run's own prefix, the rest of the name.
    std::optional<std::string_view> afterPrefix;
    if (ownPrefix && name.size() > ownPrefix->size() &&
        name.substr(0, ownPrefix->size()) == *ownPrefix && name[ownPrefix->size()] == '_')
        afterPrefix = name.substr(ownPrefix->size() + 1);
    if (afterPrefix) {
        const auto found = MatchForm(*afterPrefix, kOwnForms[kOwnShotTimeForm],
                                     OwnPatterns()[kOwnShotTimeForm], now);
        if (found && *found) return *found;
    }
    // The first form that matches decides; but mode 4's number, which
    // may look like another form's digits, names the day when that form
    // gives no date.
    const auto day = [&]() -> std::optional<NameMoment> {
        if (!afterPrefix) return std::nullopt;
        const auto found =
            MatchForm(*afterPrefix, kOwnForms[kOwnDayForm], OwnPatterns()[kOwnDayForm], now);
        return found ? *found : std::nullopt;
    };
    const auto& patterns = Patterns();
    for (std::size_t i = 0; i < kFormCount; ++i) {
        if (!MayMatch(kForms[i], name)) continue;
        if (const auto found = MatchForm(name, kForms[i], patterns[i], now))
            return *found ? *found : day();
    }
    return day();
}

}  // namespace tolvane
