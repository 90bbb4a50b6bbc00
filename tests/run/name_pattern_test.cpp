/*
 * Checks the patterns that build a file name's stem, from moment, kind of file and number. A
 * pattern is a list of pieces, made here in three ways: from a mode and prefix, by hand, or by
 * parsing text. Rendering gives the text before and after the number piece, and the caller formats
 * the number between them. The presets are compared with a separate snprintf version of each mode,
 * so the expected stems don't depend on the pattern code.
 */
#include "run/settings/name_pattern.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tolvane {
namespace {

// Sets only the wall clock and checks no range, so years such as 5 and 12345 pass through as
// given.
Moment At(int year, int month, int day, int hour, int minute, int second) {
    Moment moment;
    moment.wall = {year, month, day, hour, minute, second};
    return moment;
}

// The width is a minimum: at width 3, 7 gives "007" but 1000 stays "1000". The buffer holds the 20
// digits of the largest 64-bit value, and widths up to 31.
std::string Digits(unsigned long long value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llu", width, value);
    return text;
}

// The stem a pattern gives with its number.
std::string StemOf(const NamePattern& pattern, const Moment& moment, bool video,
                   unsigned long long number) {
    const RenderedPattern rendered = pattern.Render(moment, video);
    // Number() is dereferenced unchecked, so the pattern must have a number piece.
    return rendered.before + Digits(number, pattern.Number()->width) + rendered.after;
}

// The stem the modes' own code gave, as it stood before the modes became
// patterns: a head and a counter of three digits (modes 1 and 2), or a head
// and a sequence number of two (modes 3 and 4).
std::string ModeStem(NamingMode mode, const std::string& prefix, const Moment& moment, bool video,
                     unsigned long long number) {
    const CalendarTime& w = moment.wall;
    char momentText[64];
    // Years are padded to four digits but not cut: year 5 gives "00050607_080910", while 12345
    // keeps all five digits.
    std::snprintf(momentText, sizeof momentText, "%04d%02d%02d_%02d%02d%02d", w.year, w.month,
                  w.day, w.hour, w.minute, w.second);
    char dateText[32];
    std::snprintf(dateText, sizeof dateText, "%04d%02d%02d", w.year, w.month, w.day);
    // The underscore belongs to this part, so a photo's stem has no stray separator.
    const std::string videoPart = video ? "VID_" : "";
    switch (mode) {
    case NamingMode::ShotTime: return videoPart + momentText + Digits(number, 3);
    case NamingMode::PrefixShotTime:
        return prefix + '_' + videoPart + momentText + Digits(number, 3);
    case NamingMode::PrefixNumber: return prefix + '_' + videoPart + Digits(number, 2);
    case NamingMode::PrefixDateNumber:
        // For prefix IMG, a photo of 2023-08-15 and number 1, this gives "IMG_20230815_01".
        return prefix + '_' + videoPart + dateText + '_' + Digits(number, 2);
    }
    // Reached only by a value outside the four modes, since each case returns.
    return {};
}

// Each mode's preset gives the very stem the mode gave, for every moment,
// prefix (pattern letters and braces in it stay text), kind of group and number.
TEST(NamePattern, PresetsGiveTheModesStems) {
    const Moment moments[] = {
        At(2023, 8, 15, 14, 30, 5), At(1970, 1, 1, 0, 0, 0),    At(9999, 12, 31, 23, 59, 59),
        At(2024, 2, 29, 9, 7, 3),   At(2000, 10, 1, 12, 0, 59), At(1999, 11, 30, 1, 2, 3),
        At(12345, 1, 2, 3, 4, 5),   At(5, 6, 7, 8, 9, 10),
    };
    // If a preset parsed its prefix as pattern text, "YYYY" would turn into the year.
    const std::string prefixes[] = {"", "MM", "a{b}", "YYYY", "IMG", "{counter}_DD"};
    // 99 to 100 and 999 to 1000 are the steps where a number outgrows the widths 2 and 3; the last
    // value exceeds 32 bits.
    const unsigned long long numbers[] = {
        0, 1, 7, 99, 100, 999, 1000, 4294967295ull, 123456789012ull};
    for (const NamingMode mode : {NamingMode::ShotTime, NamingMode::PrefixShotTime,
                                  NamingMode::PrefixNumber, NamingMode::PrefixDateNumber}) {
        for (const std::string& prefix : prefixes) {
            const NamePattern pattern = PresetPattern(mode, prefix);
            // Stops the test here, because the next check and StemOf both dereference the pointer.
            ASSERT_NE(pattern.Number(), nullptr);
            // The stems can't reveal a wrong kind, as StemOf uses only the number's width.
            EXPECT_EQ(pattern.Number()->kind,
                      IsNumbered(mode) ? PieceKind::Sequence : PieceKind::Counter);
            for (const Moment& moment : moments) {
                for (const bool video : {false, true}) {
                    for (const unsigned long long number : numbers) {
                        EXPECT_EQ(StemOf(pattern, moment, video, number),
                                  ModeStem(mode, prefix, moment, video, number))
                            << "mode " << NumberOf(mode) << ", prefix \"" << prefix << "\"";
                    }
                }
            }
        }
    }
}

struct NamesFilesCase {
    const char* what;
    NamePattern pattern;
    bool namesFiles;
};

// The "../a" prefix passes in mode 1 because that mode's stem leaves the prefix out. A dot is
// refused only at the start of the stem, so ".x" after a counter is accepted.
TEST(NamePattern, NamesFilesOnlyWithOneNumberAndTextThatStaysInTheFolder) {
    const auto text = [](const char* t) { return PatternPiece{PieceKind::Text, t, 0}; };
    const PatternPiece counter{PieceKind::Counter, {}, 3};
    const PatternPiece sequence{PieceKind::Sequence, {}, 2};
    const NamesFilesCase cases[] = {
        {"mode 1, any prefix", PresetPattern(NamingMode::ShotTime, "../a"), true},
        {"mode 2, empty prefix", PresetPattern(NamingMode::PrefixShotTime, ""), true},
        {"mode 3, slash", PresetPattern(NamingMode::PrefixNumber, "a/b"), false},
        {"mode 4, leading dot", PresetPattern(NamingMode::PrefixDateNumber, ".a"), false},
        {"mode 2, inner dot", PresetPattern(NamingMode::PrefixShotTime, "a.b"), true},
        {"no such mode", PresetPattern(static_cast<NamingMode>(5), "P"), false},
        {"no number", NamePattern({text("a")}), false},
        {"two numbers", NamePattern({counter, text("_"), sequence}), false},
        {"number first", NamePattern({counter, text(".x")}), true},
    };
    for (const NamesFilesCase& c : cases) EXPECT_EQ(c.pattern.NamesFiles(), c.namesFiles) << c.what;
}

TEST(NamePattern, RendersTheTextAroundItsNumber) {
    const NamePattern pattern({{PieceKind::Video, {}, 0},
                               {PieceKind::ShortYear, {}, 0},
                               {PieceKind::Text, "-", 0},
                               {PieceKind::Counter, {}, 4},
                               {PieceKind::Text, "_", 0},
                               {PieceKind::Hour, {}, 0},
                               {PieceKind::Minute, {}, 0}});
    // The video piece renders as nothing for a photo, 2009 shortens to "09", and 05:06 becomes
    // "0506". The counter appears in neither half.
    const RenderedPattern photo = pattern.Render(At(2009, 3, 4, 5, 6, 7), false);
    EXPECT_EQ(photo.before, "09-");
    EXPECT_EQ(photo.after, "_0506");
    const RenderedPattern video = pattern.Render(At(2009, 3, 4, 5, 6, 7), true);
    EXPECT_EQ(video.before, "VID_09-");
    EXPECT_EQ(video.after, "_0506");
}

TEST(NamePattern, ParsesTheSpellingsItIsGivenAndKeepsTheRestAsText) {
    const NamePattern parsed = ParseNamePattern("YYYYY-MM/DD hh", kDateSpellings);
    // Four of the five Ys make the year; the fifth joins the "-" in a single text piece. "hh" is
    // not among the date spellings, so it stays text together with the space before it.
    const NamePattern expected({{PieceKind::Year, {}, 0},
                                {PieceKind::Text, "Y-", 0},
                                {PieceKind::Month, {}, 0},
                                {PieceKind::Text, "/", 0},
                                {PieceKind::Day, {}, 0},
                                {PieceKind::Text, " hh", 0}});
    EXPECT_EQ(parsed, expected);
    EXPECT_EQ(ParseNamePattern("", kDateSpellings), NamePattern());
}

}  // namespace
}  // namespace tolvane
