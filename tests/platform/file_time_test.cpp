/*
 * Checks the conversion of UTC seconds to local calendar fields and the reading of a file's
 * modification time. The expected hours hold only under the Central European TZ that the test run
 * must supply; in another zone the calendar cases fail.
 */
#include "platform/file_time.h"

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace tolvane {
namespace {

// The tests run with TZ set to Central European time: +1 in winter, +2 in summer.
struct LocalCase {
    std::int64_t utcSeconds;
    CalendarTime local;
};

class LocalCalendar : public testing::TestWithParam<LocalCase> {};

TEST_P(LocalCalendar, UsesTheRulesInForceAtTheConvertedMoment) {
    CalendarTime calendar;
    ASSERT_TRUE(ToLocalCalendar({GetParam().utcSeconds}, calendar));
    const CalendarTime& want = GetParam().local;
    EXPECT_EQ(std::tie(calendar.year, calendar.month, calendar.day, calendar.hour, calendar.minute,
                       calendar.second),
              std::tie(want.year, want.month, want.day, want.hour, want.minute, want.second));
}

// The last two moments are one second apart, yet the clock goes from 01:59:59 to 03:00:00. Using
// one fixed offset for the whole year would fail either the summer or the winter case.
INSTANTIATE_TEST_SUITE_P(
    SummerAndWinter, LocalCalendar,
    testing::Values(LocalCase{1692102605, {2023, 8, 15, 14, 30, 5}},  // 12:30:05 UTC, summer
                    LocalCase{1673785805, {2023, 1, 15, 13, 30, 5}},  // 12:30:05 UTC, winter
                    LocalCase{1679792399, {2023, 3, 26, 1, 59, 59}},  // just before the switch
                    LocalCase{1679792400, {2023, 3, 26, 3, 0, 0}}),   // the switch to summer time
    [](const testing::TestParamInfo<LocalCase>& info) {
        return "Moment" + std::to_string(info.index);
    });

TEST(FileTime, LastWriteTimeIsTheFilesModificationTime) {
    test::TempTree tree;
    const std::string path = tree.File("a.jpg", "x", 1234567890);
    FileTime time;
    ASSERT_TRUE(LastWriteTime(path, time));
    EXPECT_EQ(time.seconds, 1234567890);
    // A missing file is reported by the return value.
    EXPECT_FALSE(LastWriteTime(tree.Path("missing.jpg"), time));
}

}  // namespace
}  // namespace tolvane
