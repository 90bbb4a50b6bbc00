/*
 * Reads typed settings into values and finds the settings a run cannot start with. The clock shift
 * parsers share one string_view that the Take helpers shorten from the front, so the order of
 * their calls is the grammar. A shift that cannot be read gives nothing, while the start number
 * reader always gives a number. SettingsProblemOf returns the first problem it meets and leaves
 * the prefix to PrefixProblem.
 */
#include "run/settings/run_settings.h"

#include "platform/ascii_case.h"

namespace tolvane {

std::uint32_t ParseStartNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Digits accumulate modulo 2^32, which keeps the 32-bit pattern of the number.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    // Unsigned subtraction wraps, so "-1" gives 0 - 1 = 4294967295, the 32-bit pattern of -1.
    return negative ? 0u - value : value;
}

namespace {

// The decimal number at the start of text, at most maxDigits digits; text
// moves past it. Nothing without a digit.
std::optional<std::int64_t> TakeNumber(std::string_view& text, std::size_t maxDigits) {
    std::size_t digits = 0;
    std::int64_t value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        // One digit too many refuses the whole number instead of leaving the digit in text. The
        // limit also keeps value far from overflowing.
        if (digits == maxDigits) return std::nullopt;
        value = value * 10 + (text[digits] - '0');
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    // Text moves only on success; both failures above leave it as it was.
    text.remove_prefix(digits);
    return value;
}

// Exactly two digits, as minutes and seconds are written.
std::optional<std::int64_t> TakeTwoDigits(std::string_view& text) {
    const std::size_t before = text.size();
    const auto number = TakeNumber(text, 2);
    // A single digit is a number to TakeNumber, so the width is checked by how far text moved:
    // "1:5" is refused, "1:05" is read.
    return number && before - text.size() == 2 ? number : std::nullopt;
}

bool Take(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

std::optional<std::int64_t> ParseClockShift(std::string_view text) {
    std::int64_t sign = 1;
    if (Take(text, '-'))
        sign = -1;
    else
        Take(text, '+');
    // Up to 100 years of days or hours: far past any camera clock, and far
    // inside what a moment can hold.
    auto first = TakeNumber(text, 6);
    if (!first) return std::nullopt;
    std::int64_t days = 0;
    // A space after the first number makes it the days, and the hours are read anew: "1 2:30"
    // gives 1 day and 2 hours.
    const bool withDays = Take(text, ' ');
    if (withDays) {
        days = *first;
        first = TakeNumber(text, 6);
        if (!first) return std::nullopt;
    }
    const std::int64_t hours = *first;
    // Past a day the days say it: "+1 25:00" is a slip, as "+0:60" is.
    if (withDays && hours > 23) return std::nullopt;
    if (!Take(text, ':')) return std::nullopt;
    const auto minutes = TakeTwoDigits(text);
    if (!minutes || *minutes > 59) return std::nullopt;
    std::int64_t seconds = 0;
    if (Take(text, ':')) {
        const auto taken = TakeTwoDigits(text);
        if (!taken || *taken > 59) return std::nullopt;
        seconds = *taken;
    }
    // Anything left over refuses the text. Six digits reach 999999, so the real limits are set
    // here: 36600 is 100 times 366 days, 876000 is 100 times 365 days of 24 hours.
    if (!text.empty() || days > 36600 || hours > 876000) return std::nullopt;
    // The sign covers all fields: "-1 2:30" is -(86400 + 7200 + 1800) = -95400.
    return sign * (days * 86400 + hours * 3600 + *minutes * 60 + seconds);
}

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // The end may also carry NULs, as EXIF strings end in one; a NUL left on would make equal
    // names differ.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\0'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<ClockShift> ParseCameraClockShift(std::string_view text) {
    const std::size_t at = text.find('@');
    // Without "@", at is npos and substr takes the whole text.
    const auto seconds = ParseClockShift(text.substr(0, at));
    if (!seconds) return std::nullopt;
    ClockShift shift{*seconds, {}};
    if (at == std::string_view::npos) return shift;
    shift.camera = std::string(Trimmed(text.substr(at + 1)));
    if (shift.camera.empty()) return std::nullopt;
    return shift;
}

bool SameCamera(std::string_view model, std::string_view camera) {
    return SameIgnoringAsciiCase(Trimmed(model), Trimmed(camera));
}

std::optional<SettingsProblem> PrefixProblem(NamingMode mode, std::string_view prefix) {
    if (mode == NamingMode::ShotTime) return std::nullopt;
    if (prefix.find('/') != std::string_view::npos) return SettingsProblem::PrefixWithSlash;
    if (!prefix.empty() && prefix.front() == '.') return SettingsProblem::PrefixWithLeadingDot;
    return std::nullopt;
}

bool PrefixRefusedByCardFileSystems(int mode, std::string_view prefix) {
    if (mode == 1) return false;
    for (const char c : prefix) {
        // Without the cast, a UTF-8 byte of 0x80 or more would be negative where char is signed,
        // and would count as a control character.
        if (static_cast<unsigned char>(c) < 0x20) return true;
        if (std::string_view("\\:*?\"<>|").find(c) != std::string_view::npos) return true;
    }
    return false;
}

std::optional<SettingsProblem> SettingsProblemOf(const RunSettings& settings) {
    if (settings.saveDir.empty() && settings.dateFolders)
        return SettingsProblem::DateFoldersInPlace;
    if (settings.saveDir.empty() && settings.skipCopied) return SettingsProblem::SkipCopiedInPlace;
    if (settings.dayBeginsHour < 0 || settings.dayBeginsHour > 23)
        return SettingsProblem::DayBeginsOutOfRange;
    return PrefixProblem(settings.mode, settings.prefix);
}

}  // namespace tolvane
