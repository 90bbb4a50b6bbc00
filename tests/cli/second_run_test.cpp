#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "process.h"
#include "support/photo_writer.h"
#include "support/temp_tree.h"
#include "support/tool_path.h"

namespace tolvane {
namespace {

using test::RunProcess;
using test::TempTree;

const std::string kCli = TOLVANE_CLI_PATH;

std::string Content(const photo_fixture::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A JPEG with no EXIF block at all.
std::string JpegWithoutExif() { return Content({0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00}); }

// The instant of a wall clock in the tests' zone.
std::time_t Local(int year, int month, int day, int hour, int minute, int second) {
    std::tm wall{};
    wall.tm_year = year - 1900;
    wall.tm_mon = month - 1;
    wall.tm_mday = day;
    wall.tm_hour = hour;
    wall.tm_min = minute;
    wall.tm_sec = second;
    wall.tm_isdst = -1;
    return std::mktime(&wall);
}

// A Takeout JSON with its title and the instant its picture was taken.
std::string TakeoutJson(const std::string& title, std::time_t taken) {
    return R"({"title": ")" + title + R"(", "photoTakenTime": {"timestamp": ")" +
           std::to_string(taken) + R"("}})";
}

// A library of files dated every way more dates knows, each on a day of
// its own, and each last written at the moment it was shot: a name that
// gives no date any more (mode 3's) leaves the file's order as it was.
// False when exiftool, the writer of the XMP sidecar, is not installed.
bool WriteLibrary(const TempTree& tree) {
    const std::string exiftool = test::ToolPath("exiftool");
    if (exiftool.empty()) return false;
    const auto file = [&](const std::string& name, const std::string& content, std::time_t at) {
        return tree.File("src/" + name, content, at);
    };
    file("exif.jpg", Content(photo_fixture::DatedJpeg("2017:02:03 04:05:06")),
         Local(2017, 2, 3, 4, 5, 6));
    file("pair.jpg", Content(photo_fixture::DatedJpeg("2015:05:05 05:05:05")),
         Local(2015, 5, 5, 5, 5, 5));
    // Named on its own, by its last-write time, it comes first on its day:
    // mode 4 reads its own names as the day at 00:00:00.
    file("pair.png", "png", Local(2015, 5, 5, 0, 0, 0));
    const std::time_t xmpAt = Local(2021, 7, 4, 9, 5, 33);
    file("sidecar.jpg", JpegWithoutExif(), xmpAt);
    const auto wrote = RunProcess(exiftool, {"-q", "-o", tree.Path("src/sidecar.jpg.xmp"),
                                             "-XMP-exif:DateTimeOriginal=2021:07:04 09:05:33"});
    EXPECT_EQ(wrote.status, 0) << wrote.err;
    const std::time_t takeoutAt = 1600000000;  // 2020-09-13
    file("takeout.jpg", JpegWithoutExif(), takeoutAt);
    file("takeout.jpg.supplemental-metadata.json", TakeoutJson("takeout.jpg", takeoutAt), 0);
    // Two names an export cut to the same 46 characters, and their JSON files.
    const std::string cut = std::string(39, 'p') + "_photo_";
    file(cut + "first.jpg", JpegWithoutExif(), 1500000000);   // 2017-07-14
    file(cut + "second.jpg", JpegWithoutExif(), 1400000000);  // 2014-05-13
    file(cut + ".json", TakeoutJson(cut + "first.jpg", 1500000000), 0);
    file(cut + "(1).json", TakeoutJson(cut + "second.jpg", 1400000000), 0);
    file("IMG_20190505_101010.jpg", JpegWithoutExif(), Local(2019, 5, 5, 10, 10, 10));
    file("PXL_20230101_235959123.jpg", JpegWithoutExif(), 1672617599);
    file("IMG-20220202-WA0007.jpg", JpegWithoutExif(), Local(2022, 2, 2, 0, 0, 0));
    file("Screenshot_20160606-101010.png", "png", Local(2016, 6, 6, 10, 10, 10));
    file("13800138000.jpg", JpegWithoutExif(), Local(2023, 8, 15, 14, 30, 5));
    return wrote.status == 0;
}

std::string Joined(const std::vector<std::string>& options) {
    std::string text;
    for (const std::string& option : options) text += option + " ";
    return text;
}

// Run in place, then again and a third time with the same options: the
// first run names every file, and nothing changes after it, whatever
// dated the file (its EXIF date, an XMP sidecar, a Takeout JSON found by
// its full name or by a cut, a phone's or a messenger's name, its
// last-write time) and whatever the options: the modes, a prefix that is a
// phone's, a clock shift, files kept together with their sidecars, shot
// order.
TEST(SecondRun, ChangesNothingAfterTheFirst) {
    const std::vector<std::vector<std::string>> optionSets = {
        {"--mode", "1"},
        {"--mode", "1", "--shift", "+1:00", "--keep-together"},
        {"--mode", "1", "--shift", "-0:30", "--order", "shot"},
        {"--mode", "2", "--prefix", "PXL"},
        {"--mode", "2", "--prefix", "IMG", "--shift", "+1:00"},
        {"--mode", "2", "--prefix", "PXL", "--shift", "+2:00", "--keep-together"},
        {"--mode", "3", "--prefix", "P", "--order", "shot"},
        {"--mode", "3", "--prefix", "P", "--order", "shot", "--shift", "-2:00", "--keep-together"},
        {"--mode", "4", "--prefix", "IMG", "--order", "shot"},
        {"--mode", "4", "--prefix", "PXL", "--order", "shot", "--shift", "+23:00"},
        {"--mode", "4", "--prefix", "IMG", "--order", "shot", "--shift", "-1:00",
         "--keep-together"},
    };
    for (const std::vector<std::string>& options : optionSets) {
        SCOPED_TRACE(Joined(options));
        TempTree tree;
        if (!WriteLibrary(tree)) GTEST_SKIP() << "exiftool is not installed";
        const std::set<std::string> before = tree.Files();
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--more-dates", tree.Path("src")});
        const auto first = RunProcess(kCli, args);
        ASSERT_EQ(first.status, 0) << first.err;
        const std::set<std::string> named = tree.Files();
        EXPECT_NE(named, before);
        EXPECT_EQ(named.size(), before.size());
        for (int again = 2; again <= 3; ++again) {
            const auto run = RunProcess(kCli, args);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(tree.Files(), named) << "run " << again;
        }
    }
}

}  // namespace
}  // namespace tolvane
