/*
 * Checks the conversions from stored dates to media moments: ISO date-time texts, AVI date texts
 * and counts of seconds from an epoch. Each is a table of inputs with the moment expected, run
 * through one parameterized test, and nullopt stands for an input that must be refused. A
 * MediaMoment is either a wall clock, with or without an offset, or an instant in UTC seconds, and
 * the comparisons also fail if the right time comes back as the wrong one of the two.
 */
#include "media/moment_values.h"

#include "media/moment_printers.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Made without an offset: what a text with no zone must give, which differs from an offset of 0.
const Moment kAugust = WallMoment(2023, 8, 15, 14, 30, 5);

// Offsets are in minutes, negative to the west: +08:00 is 480 and -05:00 is -300. The fraction is
// given as its digits.
Moment August(std::int16_t offsetMinutes, std::string_view subSeconds = {}) {
    return WallMoment(2023, 8, 15, 14, 30, 5, offsetMinutes, subSeconds);
}

// The text is a C string and ends at its first NUL, so texts with NULs inside need a test of their
// own.
struct TextCase {
    const char* text;
    std::optional<MediaMoment> expected;
};

class IsoDateTimes : public testing::TestWithParam<TextCase> {};

// A numeric offset gives a wall clock that keeps it, no zone gives a bare wall clock, and Z gives
// an instant. The text is added to the message because the generated names hold only an index.
TEST_P(IsoDateTimes, StateTheirWallClockOrInstant) {
    EXPECT_EQ(ParseIsoDateTime(GetParam().text), GetParam().expected) << GetParam().text;
}

// The fields must form a real date: February 29 passes in 2024 and fails in 2023, and hour 24 is
// refused. So are 1970-01-01T00:00:00Z and the second before it. The whole text must match, so a
// cut offset, trailing letters, a space for the T or missing seconds give nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, IsoDateTimes,
    testing::Values(TextCase{"2023-08-15T14:30:05+0800", August(480)},
                    TextCase{"2023-08-15T14:30:05+08:00", August(480)},
                    TextCase{"2023-08-15T14:30:05-05:00", August(-300)},
                    TextCase{"2023-08-15T14:30:05.123+0200", August(120, "123")},
                    TextCase{"2023-08-15T14:30:05", kAugust},
                    TextCase{"2023-08-15T14:30:05Z", UtcSeconds{1692109805}},
                    TextCase{"2024-02-29T00:00:00+0100", WallMoment(2024, 2, 29, 0, 0, 0, 60)},
                    TextCase{"2023-02-29T00:00:00+0100", std::nullopt},
                    TextCase{"2023-13-01T00:00:00+0100", std::nullopt},
                    TextCase{"2023-08-15T24:00:00+0100", std::nullopt},
                    TextCase{"1969-12-31T23:59:59+0000", std::nullopt},
                    TextCase{"1970-01-01T00:00:00Z", std::nullopt},
                    TextCase{"0000-00-00T00:00:00+0000", std::nullopt},
                    TextCase{"2023-08-15T14:30:05+08:0", std::nullopt},
                    TextCase{"2023-08-15T14:30:05+0800junk", std::nullopt},
                    TextCase{"2023-08-15 14:30:05", std::nullopt},
                    TextCase{"2023-08-15T14:30", std::nullopt}, TextCase{"", std::nullopt}),
    [](const auto& info) { return "Text" + std::to_string(info.index); });

class AviDateTexts : public testing::TestWithParam<TextCase> {};

TEST_P(AviDateTexts, GiveTheLocalWallClock) {
    EXPECT_EQ(ParseAviDateText(GetParam().text), GetParam().expected) << GetParam().text;
}

// A one-digit day may be padded with a space, and a newline or space at the end is ignored. The
// date's separator may be a colon, dash or slash, but the same one both times: 2023:08-15 is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, AviDateTexts,
    testing::Values(TextCase{"Tue Aug 15 14:30:05 2023", kAugust},
                    TextCase{"Tue Aug 15 14:30:05 2023\n", kAugust},
                    TextCase{"Sat Aug  5 14:30:05 2023", WallMoment(2023, 8, 5, 14, 30, 5)},
                    TextCase{"2023:08:15 14:30:05", kAugust},
                    TextCase{"2023-08-15 14:30:05", kAugust},
                    TextCase{"2023/08/15 14:30:05 ", kAugust},
                    TextCase{"2023:08-15 14:30:05", std::nullopt},
                    TextCase{"Tue Foo 15 14:30:05 2023", std::nullopt},
                    TextCase{"Tue Aug 32 14:30:05 2023", std::nullopt},
                    TextCase{"0000:00:00 00:00:00", std::nullopt},
                    TextCase{"2023:08:15", std::nullopt}, TextCase{"", std::nullopt}),
    [](const auto& info) { return "Text" + std::to_string(info.index); });

TEST(AviDateTexts, TrailingNulsAreFill) {
    // The length is given so that the NULs count: 19 characters of date and 2 of fill make 21.
    EXPECT_EQ(ParseAviDateText(std::string_view("2023:08:15 14:30:05\0\0", 21)),
              MediaMoment(kAugust));
    // A NUL in the middle is not fill, and the text is refused.
    EXPECT_EQ(ParseAviDateText(std::string_view("2023:08:15\0 14:30:05", 20)), std::nullopt);
}

// The epoch is its own Unix time, negative before 1970: kEpoch1904 is -2082844800, so 3774954605
// becomes 1692109805.
struct EpochCase {
    std::int64_t seconds;
    std::int64_t epoch;
    std::optional<MediaMoment> expected;
};

class EpochCounts : public testing::TestWithParam<EpochCase> {};

TEST_P(EpochCounts, BecomeInstantsOnlyAfter1970) {
    EXPECT_EQ(MomentSinceEpoch(GetParam().seconds, GetParam().epoch), GetParam().expected);
}

// A count of 0 is refused for 2001 too, though the sum would be valid; -1 gives 978307199. The sum
// must be above 0 and at most 253402300799, the last second of the year 9999. INT64_MAX is paired
// with a negative epoch and INT64_MIN with a positive one, so both sums stay within 64 bits and
// are refused by range.
INSTANTIATE_TEST_SUITE_P(
    Counts, EpochCounts,
    testing::Values(EpochCase{3774954605, kEpoch1904, UtcSeconds{1692109805}},
                    EpochCase{0, kEpoch1904, std::nullopt},
                    EpochCase{2082844800, kEpoch1904, std::nullopt},  // 1970 itself
                    EpochCase{2082844801, kEpoch1904, UtcSeconds{1}},
                    EpochCase{1000, kEpoch1904, std::nullopt},
                    EpochCase{0, kEpoch2001, std::nullopt},
                    EpochCase{-1, kEpoch2001, UtcSeconds{978307199}},
                    EpochCase{-978307200, kEpoch2001, std::nullopt},
                    EpochCase{INT64_MAX, kEpoch1601, std::nullopt},
                    EpochCase{INT64_MIN, kEpoch2001, std::nullopt},
                    EpochCase{253402300799 - kEpoch1601, kEpoch1601, UtcSeconds{253402300799}},
                    EpochCase{253402300800 - kEpoch1601, kEpoch1601, std::nullopt}),
    [](const auto& info) { return "Count" + std::to_string(info.index); });

}  // namespace
}  // namespace tolvane
