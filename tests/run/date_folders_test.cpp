/*
 * Checks how a DateFolders pattern and the hour at which a day begins turn a moment into a
 * relative folder path. Parse either accepts a pattern or gives an empty result, and FolderOf
 * fills in the year, month and day of an accepted one. The second test lists patterns that Parse
 * must refuse.
 */
#include "run/naming/date_folders.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Minutes and seconds are fixed at 30:05, so hour 4 means 04:30:05, already past a day that begins
// at 4.
Moment At(int year, int month, int day, int hour) {
    Moment moment;
    moment.wall = {year, month, day, hour, 30, 5};
    return moment;
}

struct FolderCase {
    const char* pattern;
    Moment moment;
    // The hour from which a moment counts as the new day; 0 keeps the calendar date.
    int dayBegins;
    const char* folder;
};

// With a day that begins at 4, 03:30:05 on May 2 still belongs to May 1. The day is settled before
// the pattern is filled in, so the month and year follow it: 00:30:05 on 2024-01-01 with a begin
// of 1 gives "2023-12".
TEST(DateFolders, PatternAndDayBeginGiveTheFolder) {
    const FolderCase cases[] = {
        {"YYYY/MM/DD", At(2024, 5, 1, 12), 0, "2024/05/01"},
        {"YYYY/YYYY-MM-DD", At(2024, 5, 1, 12), 0, "2024/2024-05-01"},
        {"YYYY/YYYYMMDD", At(2024, 5, 1, 12), 0, "2024/20240501"},
        {"YYYY-MM", At(2024, 5, 1, 12), 0, "2024-05"},
        {"Photos YY/Trip MM.DD", At(2009, 12, 24, 12), 0, "Photos 09/Trip 12.24"},
        // A night stays with its evening; the hour itself begins the day.
        {"YYYY/MM/DD", At(2024, 5, 2, 3), 4, "2024/05/01"},
        {"YYYY/MM/DD", At(2024, 5, 2, 4), 4, "2024/05/02"},
        {"YYYY/MM/DD", At(2024, 5, 2, 3), 0, "2024/05/02"},
        // Across the end of a month, of February in a leap year, and of a year.
        {"YYYY/MM/DD", At(2024, 6, 1, 1), 5, "2024/05/31"},
        {"YYYY/MM/DD", At(2024, 3, 1, 2), 5, "2024/02/29"},
        {"YYYY/MM/DD", At(2023, 3, 1, 2), 5, "2023/02/28"},
        {"YYYY-MM", At(2024, 1, 1, 0), 1, "2023-12"},
    };
    for (const FolderCase& c : cases) {
        const auto folders = DateFolders::Parse(c.pattern);
        // Ends the test on a refused pattern, since the next line dereferences the result.
        ASSERT_TRUE(folders) << c.pattern;
        EXPECT_EQ(folders->FolderOf(c.moment, c.dayBegins), c.folder)
            << c.pattern << " with the day beginning at " << c.dayBegins;
    }
}

TEST(DateFolders, PatternsThatCouldLeaveTheSaveFolderOrHideAreRefused) {
    // Refused are empty parts, including those from a leading, trailing or doubled slash, parts
    // that begin with a dot, and control characters. A dot further inside a part is allowed, as
    // "a..b/YYYY" and "YYYY.MM" show.
    for (const char* pattern : {"", "/YYYY", "YYYY//MM", "YYYY/", "../YYYY", "YYYY/../MM", "..",
                                ".", "YYYY/.MM", ".hidden/YYYY", "YYYY/\tMM", "YYYY\n"})
        EXPECT_FALSE(DateFolders::Parse(pattern)) << '"' << pattern << '"';
    for (const char* pattern : {"YYYY", "YYYY/MM/DD", "a..b/YYYY", "YYYY.MM"})
        EXPECT_TRUE(DateFolders::Parse(pattern)) << '"' << pattern << '"';
}

}  // namespace
}  // namespace tolvane
