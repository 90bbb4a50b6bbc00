/*
 * Pins down the arithmetic and ordering of Moment, a wall-clock time with optional sub-second
 * digits and an optional UTC offset. The helper At builds moments from plain numbers and Text
 * turns them back into a string, so that a failure shows a readable date. The tests cover
 * shifting, shot order, differences between moments, sub-second digits, the range of usable wall
 * times, and conversion from file times. The last of these depends on the time zone the process
 * runs in.
 */
#include "platform/moment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace tolvane {
namespace {

// Sets no UTC offset; a test that needs one assigns it afterwards.
Moment At(int year, int month, int day, int hour, int minute, int second,
          std::string_view sub = {}) {
    Moment moment;
    moment.wall = {year, month, day, hour, minute, second};
    moment.SetSubSeconds(sub);
    return moment;
}

std::string Text(const Moment& m) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", m.wall.year, m.wall.month,
                  m.wall.day, m.wall.hour, m.wall.minute, m.wall.second);
    return text;
}

// The shift counts plain seconds on the wall clock, with no time zone involved, so 01:30 plus an
// hour is 02:30 even on a day when clocks jump. Going back 366 days from 2023-06-01 passes
// 2022-06-01 after 365 and ends on 2022-05-31.
TEST(MomentTest, ShiftMovesTheWallClockAcrossDaysMonthsYearsAndLeapDays) {
    struct Case {
        Moment from;
        std::int64_t seconds;
        const char* expected;
    };
    const Case cases[] = {
        {At(2023, 8, 15, 23, 30, 0), 3600, "2023-08-16 00:30:00"},
        {At(2023, 8, 16, 0, 30, 0), -3600, "2023-08-15 23:30:00"},
        {At(2023, 1, 31, 22, 0, 0), 2 * 3600, "2023-02-01 00:00:00"},
        {At(2023, 12, 31, 23, 59, 59), 1, "2024-01-01 00:00:00"},
        {At(2024, 1, 1, 0, 0, 0), -1, "2023-12-31 23:59:59"},
        {At(2024, 2, 28, 12, 0, 0), 86400, "2024-02-29 12:00:00"},
        {At(2023, 2, 28, 12, 0, 0), 86400, "2023-03-01 12:00:00"},
        {At(2023, 3, 26, 1, 30, 0), 3600, "2023-03-26 02:30:00"},  // a wall time a DST change skips
        {At(2023, 6, 1, 10, 0, 0), 48 * 3600 + 90, "2023-06-03 10:01:30"},
        {At(2023, 6, 1, 10, 0, 0), -366LL * 86400, "2022-05-31 10:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(Shifted(c.from, c.seconds)), c.expected);
    const Moment shifted = Shifted(At(2023, 6, 1, 10, 0, 0, "250"), 60);
    EXPECT_EQ(shifted.SubSeconds(), "250");
}

// The digits are read as a decimal fraction: "5" is .5 and comes before "51", .51, while "50"
// equals "5" and so is not before it. Missing digits sort last only within the same second:
// 14:30:05 without any still comes before 14:30:06 with "000".
TEST(MomentTest, ShotOrderUsesSubSecondsAsAFractionAndPutsMomentsWithoutThemLast) {
    EXPECT_TRUE(ShotBefore(At(2023, 8, 15, 14, 30, 5, "100"), At(2023, 8, 15, 14, 30, 5, "300")));
    EXPECT_TRUE(ShotBefore(At(2023, 8, 15, 14, 30, 5, "5"), At(2023, 8, 15, 14, 30, 5, "51")));
    EXPECT_FALSE(ShotBefore(At(2023, 8, 15, 14, 30, 5, "50"), At(2023, 8, 15, 14, 30, 5, "5")));
    EXPECT_TRUE(ShotBefore(At(2023, 8, 15, 14, 30, 5, "900"), At(2023, 8, 15, 14, 30, 5)));
    EXPECT_FALSE(ShotBefore(At(2023, 8, 15, 14, 30, 5), At(2023, 8, 15, 14, 30, 5, "900")));
    EXPECT_TRUE(ShotBefore(At(2023, 8, 15, 14, 30, 5), At(2023, 8, 15, 14, 30, 6, "000")));
    EXPECT_TRUE(ShotBefore(At(2022, 12, 31, 23, 59, 59), At(2023, 1, 1, 0, 0, 0)));
}

// The result is the first moment minus the second. 14:30:05 at +9 hours is 05:30:05 UTC and
// 07:30:03 at +2 is 05:30:03 UTC, which gives 2. If one offset is missing, the wall clocks are
// subtracted as they stand: 7 hours and 2 seconds.
TEST(MomentTest, SecondsBetweenCompareInstantsWhenBothOffsetsAreKnown) {
    Moment tokyo = At(2023, 8, 15, 14, 30, 5);
    tokyo.utcOffsetMinutes = 9 * 60;
    Moment berlin = At(2023, 8, 15, 7, 30, 3);
    berlin.utcOffsetMinutes = 2 * 60;
    EXPECT_EQ(SecondsBetween(tokyo, berlin), 2);
    EXPECT_EQ(SecondsBetween(berlin, tokyo), -2);
    Moment wallOnly = At(2023, 8, 15, 7, 30, 3);
    EXPECT_EQ(SecondsBetween(tokyo, wallOnly), 7 * 3600 + 2);
    EXPECT_EQ(SecondsBetween(At(2024, 1, 1, 0, 0, 0), At(2023, 12, 31, 23, 59, 0)), 60);
}

// Reading stops at the first character that is not a digit, so a leading space leaves nothing, and
// at most nine digits are kept. Each call replaces the digits of the one before.
TEST(MomentTest, SubSecondsKeepLeadingDigitsOnly) {
    Moment moment;
    moment.SetSubSeconds("0459 ");
    EXPECT_EQ(moment.SubSeconds(), "0459");
    moment.SetSubSeconds("  12");
    EXPECT_EQ(moment.SubSeconds(), "");
    moment.SetSubSeconds("12345678901234");
    EXPECT_EQ(moment.SubSeconds(), "123456789");
}

TEST(MomentTest, UsableWallRefusesWhatNoCalendarHolds) {
    EXPECT_TRUE(IsUsableWall({2024, 2, 29, 23, 59, 59}));
    EXPECT_FALSE(IsUsableWall({2023, 2, 29, 12, 0, 0}));
    EXPECT_FALSE(IsUsableWall({2023, 4, 31, 12, 0, 0}));
    EXPECT_FALSE(IsUsableWall({2023, 13, 1, 12, 0, 0}));
    EXPECT_FALSE(IsUsableWall({2023, 1, 1, 24, 0, 0}));
    // The first second of 1970 is refused along with everything earlier; one second later is
    // usable.
    EXPECT_FALSE(IsUsableWall({1970, 1, 1, 0, 0, 0}));
    EXPECT_FALSE(IsUsableWall({1969, 12, 31, 23, 0, 0}));
    EXPECT_TRUE(IsUsableWall({1970, 1, 1, 0, 0, 1}));
}

TEST(MomentTest, LocalMomentKeepsTheZoneOffsetOfThatInstant) {
    // The tests run in Central European time: +1 in winter, +2 in summer.
    const auto winter = LocalMomentOf(FileTime{1673785805});  // 2023-01-15 12:30:05 UTC
    ASSERT_TRUE(winter);
    EXPECT_EQ(Text(*winter), "2023-01-15 13:30:05");
    EXPECT_EQ(winter->utcOffsetMinutes, 60);
    const auto summer = LocalMomentOf(FileTime{1692109805});  // 2023-08-15 14:30:05 UTC
    ASSERT_TRUE(summer);
    EXPECT_EQ(Text(*summer), "2023-08-15 16:30:05");
    EXPECT_EQ(summer->utcOffsetMinutes, 120);
    // 400 days before 1970 is 1968-11-27 00:00 UTC, shown as 01:00 in winter time. The conversion
    // still succeeds for negative seconds; it is IsUsableWall that turns the result down.
    const auto before1970 = LocalMomentOf(FileTime{-86400 * 400});
    ASSERT_TRUE(before1970);
    EXPECT_EQ(Text(*before1970), "1968-11-27 01:00:00");
    EXPECT_FALSE(IsUsableWall(before1970->wall));
}

}  // namespace
}  // namespace tolvane
