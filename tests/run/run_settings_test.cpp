#include "run/settings/run_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "run/settings/start_number.h"

namespace tolvane {
namespace {

TEST(ParseStartNumber, ReadsLikeTheDialogsStartNumber) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"1", 1u},           {"", 0u},
        {"abc", 0u},         {" 12ab", 12u},
        {"\t+7", 7u},        {"-3", 4294967293u},
        {"-1", 4294967295u}, {"4294967295", 4294967295u},
        {"- 3", 0u},         {"0012", 12u},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(ParseStartNumber(text), number) << text;
}

// A Chinese input method types full-width digits, signs and spaces: both
// front ends read them as digits. A text of no digit at all is told apart.
TEST(StartNumberAscii, ReadsFullWidthDigitsSignsAndSpaces) {
    struct Case {
        const char* typed;
        std::uint32_t number;
        bool digit;
    };
    const Case cases[] = {
        {"１２", 12u, true},     {"\xE3\x80\x80－３", 4294967293u, true},
        {"＋７ab", 7u, true},    {"1２", 12u, true},
        {"０９", 9u, true},      {"abc", 0u, false},
        {"", 0u, false},         {"十二", 0u, false},
        {"\xEF\xBC", 0u, false}, {"\xEF\xBC\x9A", 0u, false},  // cut short; U+FF1A, a colon
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseStartNumber(StartNumberAscii(c.typed)), c.number) << c.typed;
        EXPECT_EQ(StartNumberHoldsDigit(c.typed), c.digit) << c.typed;
    }
}

// Modes 2 to 4 put the prefix first in every name: a "/" would reach into
// other folders, a leading "." would hide the names from every later run.
// Mode 1 uses no prefix and takes any.
TEST(PrefixProblem, RefusesASlashOrALeadingDotInTheModesThatUseIt) {
    struct Case {
        int mode;
        const char* prefix;
        std::optional<SettingsProblem> problem;
    };
    const Case cases[] = {
        {2, "", std::nullopt},
        {2, "Trip 2023 .. 旅行", std::nullopt},
        {3, "x.", std::nullopt},
        {2, "a/b", SettingsProblem::PrefixWithSlash},
        {3, "/", SettingsProblem::PrefixWithSlash},
        {4, "../P", SettingsProblem::PrefixWithSlash},
        {2, ".x", SettingsProblem::PrefixWithLeadingDot},
        {3, ".", SettingsProblem::PrefixWithLeadingDot},
        {4, "..", SettingsProblem::PrefixWithLeadingDot},
        {1, "a/b", std::nullopt},
        {1, ".x", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrefixProblem(static_cast<NamingMode>(c.mode), c.prefix), c.problem)
            << c.mode << " " << c.prefix;
        RunSettings settings;
        settings.mode = static_cast<NamingMode>(c.mode);
        settings.prefix = c.prefix;
        EXPECT_EQ(SettingsProblemOf(settings), c.problem) << c.mode << " " << c.prefix;
    }
}

// The characters FAT, exFAT and NTFS refuse in a name, each alone and
// inside a prefix; UTF-8 text and the ASCII punctuation they take pass.
TEST(PrefixRefusedByCardFileSystems, FindsWhatMemoryCardsRefuse) {
    for (const char* refused : {"\\", ":", "*", "?", "\"", "<", ">", "|", "\x01", "\t", "\x1f"}) {
        EXPECT_TRUE(PrefixRefusedByCardFileSystems(2, refused)) << refused;
        EXPECT_TRUE(PrefixRefusedByCardFileSystems(3, std::string("照片") + refused + "x"))
            << refused;
    }
    for (const char* taken :
         {"", "照片", "Trip 2023-08 (a) [b] {c}", "a+b=c;d,e!#$%&'~^`@", "\x7f"})
        EXPECT_FALSE(PrefixRefusedByCardFileSystems(4, taken)) << taken;
    EXPECT_FALSE(PrefixRefusedByCardFileSystems(1, "照片?"));
}

}  // namespace
}  // namespace tolvane
