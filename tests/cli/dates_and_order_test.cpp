#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dry_run_lines.h"
#include "process.h"
#include "support/container_writer.h"
#include "support/photo_writer.h"
#include "support/temp_tree.h"
#include "support/tool_path.h"

namespace tolvane {
namespace {

using test::FileLines;
using test::RunProcess;
using test::TempTree;

const std::string kCli = TOLVANE_CLI_PATH;

// Every file's last-write time, 2023-08-15 14:30:05 in the tests' zone
// (Central European Summer Time): the copy day of the files below.
constexpr std::time_t kCopied = 1692102605;

std::string Content(const photo_fixture::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A JPEG with no EXIF block at all, as messengers and screenshots save them.
std::string JpegWithoutExif() { return Content({0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00}); }

std::map<std::string, std::string> DryRun(const std::string& src,
                                          std::vector<std::string> options) {
    options.insert(options.end(), {"--dry-run", "--verbose", src});
    const auto result = RunProcess(kCli, options);
    EXPECT_EQ(result.status, 0) << result.err;
    return FileLines(result.out, src);
}

// Runs exiftool as a writer of test files; false when it is not installed.
bool Exiftool(std::vector<std::string> args) {
    const std::string exiftool = test::ToolPath("exiftool");
    if (exiftool.empty()) return false;
    args.insert(args.begin(), {"-q", "-P", "-overwrite_original"});
    const auto result = RunProcess(exiftool, args);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.status == 0;
}

// EXIF dates whose date is written with "-" or "/" name their files as a
// date with ":" does; a blank or zeroed date still gives the file time.
TEST(ExifDates, DashesAndSlashesSeparateTheDate) {
    TempTree tree;
    const std::string src = tree.Path("src");
    const auto file = [&](const std::string& name, const std::string& date) {
        tree.File("src/" + name, Content(photo_fixture::DatedJpeg(date)), kCopied);
    };
    file("colons.jpg", "2023:08:20 10:00:00");
    file("dashes.jpg", "2023-08-20 10:00:01");
    file("slashes.jpg", "2023/08/20 10:00:02");
    file("zeros.jpg", "0000-00-00 00:00:00");
    file("blank.jpg", "    /  /     :  :  ");
    const std::map<std::string, std::string> expected = {
        {"colons.jpg", "20230820_100000001.jpg\texif"},
        {"dashes.jpg", "20230820_100001001.jpg\texif"},
        {"slashes.jpg", "20230820_100002001.jpg\texif"},
        {"zeros.jpg", "20230815_143005001.jpg\tfile"},
        {"blank.jpg", "20230815_143005002.jpg\tfile"},
    };
    auto lines = DryRun(src, {});
    // The counters of the copy day's second follow the listing's order.
    for (const char* name : {"zeros.jpg", "blank.jpg"}) lines[name].replace(15, 3, "00?");
    std::map<std::string, std::string> wanted = expected;
    for (const char* name : {"zeros.jpg", "blank.jpg"}) wanted[name].replace(15, 3, "00?");
    EXPECT_EQ(lines, wanted);
}

// Files without a date of their own content, each dated another way, all
// last written on the copy day.
TEST(MoreDates, EachSourceNamesItsFileAndExifStillWins) {
    if (test::ToolPath("exiftool").empty()) GTEST_SKIP() << "exiftool is not installed";
    TempTree tree;
    const std::string src = tree.Path("src");
    const auto file = [&](const std::string& name, const std::string& content) {
        return tree.File("src/" + name, content, kCopied);
    };
    file("sidecar.jpg", JpegWithoutExif());
    ASSERT_TRUE(Exiftool(
        {"-o", src + "/sidecar.jpg.xmp", "-XMP-exif:DateTimeOriginal=2021:07:04 09:05:33+09:00"}));
    file("stem.jpg", JpegWithoutExif());
    ASSERT_TRUE(Exiftool({"-o", src + "/stem.XMP", "-XMP-photoshop:DateCreated=2020:01:02"}));
    file("edited.jpg", JpegWithoutExif());
    ASSERT_TRUE(Exiftool({"-o", src + "/edited.xmp", "-XMP-xmp:ModifyDate=2019:01:01 10:00:00"}));
    const std::string embedded = file("embedded.jpg", Content(photo_fixture::DatedJpeg("")));
    ASSERT_TRUE(Exiftool({"-XMP-exif:DateTimeOriginal=2018:03:04 05:06:07", embedded}));
    file("takeout.jpg", JpegWithoutExif());
    file("takeout.jpg.supplemental-metadata.json",
         R"({"title": "takeout.jpg", "creationTime": {"timestamp": "1700000000"},)"
         R"( "photoTakenTime": {"timestamp": "1600000000", "formatted": "13 Sep 2020"}})");
    file("IMG_20190505_101010.jpg", JpegWithoutExif());
    file("PXL_20230101_235959123.jpg", JpegWithoutExif());
    file("IMG-20220202-WA0007.jpg", JpegWithoutExif());
    file("13800138000.jpg", JpegWithoutExif());
    const std::string dated =
        file("exif.jpg", Content(photo_fixture::DatedJpeg("2017:02:03 04:05:06")));
    ASSERT_TRUE(Exiftool({"-XMP-exif:DateTimeOriginal=2011:01:01 01:01:01", dated}));
    file("IMG_20150101_000000.jpg", Content(photo_fixture::DatedJpeg("2016:06:06 06:06:06")));

    const std::map<std::string, std::string> expected = {
        {"sidecar.jpg", "20210704_090533001.jpg\txmp"},
        {"stem.jpg", "20200102_000000001.jpg\txmp"},
        {"edited.jpg", "20230815_143005001.jpg\tfile"},
        {"embedded.jpg", "20180304_050607001.jpg\txmp"},
        // 2020-09-13 12:26:40 UTC, on the local summer clock.
        {"takeout.jpg", "20200913_142640001.jpg\tjson"},
        {"IMG_20190505_101010.jpg", "20190505_101010001.jpg\tname"},
        // 2023-01-01 23:59:59 UTC is the next day on the local winter clock.
        {"PXL_20230101_235959123.jpg", "20230102_005959001.jpg\tname"},
        {"IMG-20220202-WA0007.jpg", "20220202_000000001.jpg\tname"},
        {"13800138000.jpg", "20230815_143005002.jpg\tfile"},
        {"exif.jpg", "20170203_040506001.jpg\texif"},
        {"IMG_20150101_000000.jpg", "20160606_060606001.jpg\texif"},
    };
    const auto lines = DryRun(src, {"--more-dates"});
    for (const auto& [name, line] : expected) {
        ASSERT_TRUE(lines.count(name)) << name;
        // Counters of the copy day's second follow the listing's order.
        if (line.find("\tfile") != std::string::npos)
            EXPECT_EQ(lines.at(name).substr(0, 15) + lines.at(name).substr(18),
                      line.substr(0, 15) + line.substr(18))
                << name;
        else
            EXPECT_EQ(lines.at(name), line) << name;
    }
    // Without the option, nothing changes: only EXIF dates and file times.
    for (const auto& [name, line] : DryRun(src, {})) {
        if (name.find(".jpg") + 4 != name.size()) continue;
        const bool exif = name == "exif.jpg" || name == "IMG_20150101_000000.jpg";
        EXPECT_EQ(line.substr(line.find('\t') + 1), exif ? "exif" : "file") << name;
    }
}

// A Takeout JSON is a sidecar: kept together, it follows its photo under
// the new name and keeps its ending.
TEST(MoreDates, TakeoutJsonFollowsItsPhotoKeptTogether) {
    TempTree tree;
    tree.File("src/IMG_1234.jpg", JpegWithoutExif(), kCopied);
    tree.File("src/IMG_1234.jpg.supplemental-metadata.json",
              R"({"photoTakenTime": {"timestamp": "1600000000"}})", kCopied);
    const std::string src = tree.Path("src");
    const auto result = RunProcess(kCli, {"--more-dates", "--keep-together", src});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(tree.Files(),
              (std::set<std::string>{"src/20200913_142640001.jpg",
                                     "src/20200913_142640001.jpg.supplemental-metadata.json"}));
}

// Two photos whose names an export cut to the same 46 characters: the
// JSON of the cut name is the first's, the second's got "(1)". Each JSON
// dates and follows only the photo its title names.
TEST(MoreDates, ACutTakeoutNameDatesAndFollowsOnlyThePhotoItsTitleNames) {
    TempTree tree;
    const std::string cut = std::string(39, 'p') + "_photo_";
    tree.File("src/" + cut + "A.jpg", JpegWithoutExif(), kCopied);
    tree.File("src/" + cut + "B.jpg", JpegWithoutExif(), kCopied);
    tree.File("src/" + cut + ".json",
              R"({"title": ")" + cut + R"(A.jpg", "photoTakenTime": {"timestamp": "1600000000"}})",
              kCopied);
    tree.File("src/" + cut + "(1).json",
              R"({"title": ")" + cut + R"(B.jpg", "photoTakenTime": {"timestamp": "1500000000"}})",
              kCopied);
    const std::string src = tree.Path("src");
    // 2020-09-13 12:26:40 and 2017-07-14 02:40:00 UTC, on the local summer clock.
    EXPECT_EQ(DryRun(src, {"--more-dates"}), (std::map<std::string, std::string>{
                                                 {cut + "A.jpg", "20200913_142640001.jpg\tjson"},
                                                 {cut + "B.jpg", "20170714_044000001.jpg\tjson"}}));
    const auto result = RunProcess(kCli, {"--more-dates", "--keep-together", src});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(tree.Files(), (std::set<std::string>{
                                "src/20200913_142640001.jpg", "src/20200913_142640001.jpg.json",
                                "src/20170714_044000001.jpg", "src/20170714_044000001.jpg.json"}));
    EXPECT_NE(TempTree::Read(tree.Path("src/20170714_044000001.jpg.json")).find(cut + "B.jpg"),
              std::string::npos);
}

// The program's own names are read back as they were written, before any
// phone's form: mode 2's with the prefix PXL as its wall clock (not as a
// Pixel's UTC), mode 4's as its day. A moment read from them is not shifted
// again; a shift that would leave the years 1 to 9999 leaves the moment as
// it was, and the summary says so.
TEST(MoreDates, OwnNamesKeepTheirMomentAndAShiftOutOfTheYearsIsRefused) {
    struct Case {
        std::vector<std::string> options;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {{"--mode", "2", "--prefix", "PXL"},
         "PXL_20230815_143005001.jpg",
         "PXL_20230815_143005001.jpg\tname"},
        {{"--mode", "4", "--prefix", "IMG", "--start", "1"},
         "IMG_20230101_01.jpg",
         "IMG_20230101_01.jpg\tname"},
        {{"--mode", "1", "--shift", "+1:00"},
         "20230101_120000001.jpg",
         "20230101_120000001.jpg\tname"},
        {{"--mode", "2", "--prefix", "T", "--shift", "+1:00"},
         "IMG_20230101_120000.jpg",
         "T_20230101_130000001.jpg\tname"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        tree.File(std::string("src/") + c.name, JpegWithoutExif(), kCopied);
        std::vector<std::string> options = c.options;
        options.push_back("--more-dates");
        EXPECT_EQ(DryRun(tree.Path("src"), options),
                  (std::map<std::string, std::string>{{c.name, c.expected}}));
    }
    TempTree tree;
    tree.File("src/late.jpg", Content(photo_fixture::DatedJpeg("9999:12:31 23:30:00")));
    tree.File("src/early.jpg", Content(photo_fixture::DatedJpeg("2023:08:15 10:00:00")));
    const auto result =
        RunProcess(kCli, {"--shift", "+1:00", "--dry-run", "--verbose", tree.Path("src")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(FileLines(result.out, tree.Path("src")),
              (std::map<std::string, std::string>{{"late.jpg", "99991231_233000001.jpg\texif"},
                                                  {"early.jpg", "20230815_110000001.jpg\texif"}}));
    EXPECT_NE(result.out.find("1个文件的拍摄时间校正后将超出公元1年至9999年，按未校正的时间命名"),
              std::string::npos)
        << result.out;
}

// A Takeout timestamp before the plausible years ("12" is 1970) and a
// WeChat name with a leading zero in its seconds give no date.
TEST(MoreDates, ImplausibleTakeoutTimesAndWeChatNamesGiveNoDate) {
    TempTree tree;
    tree.File("src/IMG_1.jpg", JpegWithoutExif(), kCopied);
    tree.File("src/IMG_1.jpg.json", R"({"photoTakenTime": {"timestamp": "12"}})", kCopied);
    tree.File("src/mmexport0692081005123.jpg", JpegWithoutExif(), kCopied + 1);
    const auto lines = DryRun(tree.Path("src"), {"--more-dates"});
    EXPECT_EQ(lines.at("IMG_1.jpg"), "20230815_143005001.jpg\tfile");
    EXPECT_EQ(lines.at("mmexport0692081005123.jpg"), "20230815_143006001.jpg\tfile");
}

// Four photos of one burst share a second; their sub-seconds tell the order
// they were shot in.
TEST(ShotOrder, BurstCountersFollowSubSecondsAndNumbersFollowMoments) {
    if (test::ToolPath("exiftool").empty()) GTEST_SKIP() << "exiftool is not installed";
    TempTree tree;
    const std::string src = tree.Path("src");
    const std::vector<std::pair<std::string, std::string>> burst = {
        {"a.jpg", "900"}, {"b.jpg", "500"}, {"c.jpg", "100"}, {"d.jpg", "300"}, {"e.jpg", ""}};
    for (const auto& [name, sub] : burst) {
        const std::string path =
            tree.File("src/" + name, Content(photo_fixture::DatedJpeg("2023:08:15 14:30:05")));
        if (!sub.empty()) {
            ASSERT_TRUE(Exiftool({"-SubSecTimeOriginal=" + sub, path}));
        }
    }
    const auto lines = DryRun(src, {"--order", "shot"});
    EXPECT_EQ(lines,
              (std::map<std::string, std::string>{{"c.jpg", "20230815_143005001.jpg\texif"},
                                                  {"d.jpg", "20230815_143005002.jpg\texif"},
                                                  {"b.jpg", "20230815_143005003.jpg\texif"},
                                                  {"a.jpg", "20230815_143005004.jpg\texif"},
                                                  {"e.jpg", "20230815_143005005.jpg\texif"}}));

    TempTree days;
    days.File("src/x/15th.jpg", Content(photo_fixture::DatedJpeg("2023:08:15 09:00:00")));
    days.File("src/x/14th.jpg", Content(photo_fixture::DatedJpeg("2023:08:14 09:00:00")));
    days.File("src/y/13th.jpg", Content(photo_fixture::DatedJpeg("2023:08:13 09:00:00")));
    days.File("src/y/16th.jpg", Content(photo_fixture::DatedJpeg("2023:08:16 09:00:00")));
    const auto numbered =
        DryRun(days.Path("src"), {"--order", "shot", "--mode", "3", "--prefix", "IMG"});
    ASSERT_EQ(numbered.size(), 4u);
    // Each folder in its own shot order; the numbers go on from folder to folder.
    EXPECT_LT(numbered.at("x/14th.jpg"), numbered.at("x/15th.jpg"));
    EXPECT_LT(numbered.at("y/13th.jpg"), numbered.at("y/16th.jpg"));
    std::set<std::string> names;
    for (const auto& [from, to] : numbered) names.insert(to.substr(to.find('/') + 1, 10));
    EXPECT_EQ(names,
              (std::set<std::string>{"IMG_01.jpg", "IMG_02.jpg", "IMG_03.jpg", "IMG_04.jpg"}));
}

TEST(ClockShift, MovesEveryMomentAcrossMidnightMonthAndYear) {
    struct Case {
        const char* shift;
        const char* date;
        const char* expected;
    };
    const Case cases[] = {
        {"+1:00", "2023:12:31 23:30:00", "20240101_003000001.jpg"},
        {"-0:45", "2024:03:01 00:15:00", "20240229_233000001.jpg"},
        {"+48:00", "2023:01:30 10:00:00", "20230201_100000001.jpg"},
        {"-1 2:00:30", "2023:08:15 01:00:00", "20230813_225930001.jpg"},
        // A wall time that the local zone skips in spring is named as read.
        {"+1:00", "2023:03:26 01:30:00", "20230326_023000001.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        TempTree tree;
        tree.File("src/a.jpg", Content(photo_fixture::DatedJpeg(c.date)));
        const auto lines = DryRun(tree.Path("src"), {"--shift", c.shift});
        EXPECT_EQ(lines.at("a.jpg"), std::string(c.expected) + "\texif");
    }
    TempTree tree;
    tree.File("src/a.jpg", "x", kCopied);
    const auto shiftedFileTime = DryRun(tree.Path("src"), {"--shift=+0:00:55"});
    EXPECT_EQ(shiftedFileTime.at("a.jpg"), "20230815_143100001.jpg\tfile");
    for (const char* bad : {"1", "+1:60", "1:00:60", "abc", "+-1:00", "1:0", "1 1"}) {
        const auto result = RunProcess(kCli, {"--shift", bad, tree.Path("src")});
        EXPECT_EQ(result.status, 2) << bad;
    }
}

// A folder whose listing holds a subfolder among its photos (the walk then
// comes back to the folder after the subfolder's files) is numbered in shot
// order as one: its photos take one unbroken run of numbers.
TEST(ShotOrder, AFolderSplitByItsSubfolderIsNumberedAsOne) {
    TempTree tree;
    for (int i = 0; i < 20; ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "2023:08:15 09:%02d:00", 59 - i);
        tree.File("src/p" + std::to_string(i) + ".jpg", Content(photo_fixture::DatedJpeg(date)));
    }
    tree.File("src/sub/q.jpg", Content(photo_fixture::DatedJpeg("2023:08:01 00:00:00")));
    const auto numbered =
        DryRun(tree.Path("src"), {"--order", "shot", "--mode", "3", "--prefix", "N"});
    ASSERT_EQ(numbered.size(), 21u);
    // The folder first, the later shot the higher number; then the subfolder.
    for (int i = 0; i < 20; ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "N_%02d.jpg\texif", 20 - i);
        EXPECT_EQ(numbered.at("p" + std::to_string(i) + ".jpg"), expected) << i;
    }
    EXPECT_EQ(numbered.at("sub/q.jpg"), "sub/N_21.jpg\texif");
}

// Two cameras on one trip, one of them an hour behind: a shift limited to
// its Model (as exiftool writes it, letter case aside) moves its photos
// only; the other camera's, and a file without a Model, keep their times.
TEST(ClockShift, LimitedToOneCameraMovesOnlyItsPhotos) {
    if (test::ToolPath("exiftool").empty()) GTEST_SKIP() << "exiftool is not installed";
    TempTree tree;
    const std::string canon =
        tree.File("src/canon.jpg", Content(photo_fixture::DatedJpeg("2023:07:01 09:00:00")));
    const std::string pixel =
        tree.File("src/pixel.jpg", Content(photo_fixture::DatedJpeg("2023:07:01 09:00:00")));
    tree.File("src/plain.jpg", Content(photo_fixture::DatedJpeg("2023:07:01 09:00:00")));
    ASSERT_TRUE(Exiftool({"-Model=Canon EOS 80D", canon}));
    ASSERT_TRUE(Exiftool({"-Model=Pixel 7", pixel}));
    const auto lines = DryRun(tree.Path("src"), {"--shift", "+1:00@canon eos 80d "});
    EXPECT_EQ(lines.at("canon.jpg"), "20230701_100000001.jpg\texif");
    // The other two share their second, in the order the folder lists them.
    const std::set<std::string> unshifted = {lines.at("pixel.jpg"), lines.at("plain.jpg")};
    EXPECT_EQ(unshifted, (std::set<std::string>{"20230701_090000001.jpg\texif",
                                                "20230701_090000002.jpg\texif"}));
    for (const char* bad : {"+1:00@", "+1:00@  ", "@Canon", "1@Canon"}) {
        const auto result = RunProcess(kCli, {"--shift", bad, tree.Path("src")});
        EXPECT_EQ(result.status, 2) << bad;
    }
}

// A camera's numbers wrap: one stem names a photo and a video shot two
// years apart. The video is named by its own time.
TEST(KeptTogether, AMemberShotApartIsNamedOnItsOwn) {
    TempTree tree;
    tree.File("src/IMG_0861.JPG", Content(photo_fixture::DatedJpeg("2025:06:01 12:00:00")));
    using namespace media_fixture;
    const Bytes movie =
        IsoFile(Movie({MovieHeader(0, Since1904(1677906367))}));  // 2023-03-04 05:06:07 UTC
    tree.File("src/IMG_0861.MOV", std::string(movie.begin(), movie.end()));
    const auto result =
        RunProcess(kCli, {"--keep-together", "--video", "--video-time", "media", tree.Path("src")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"src/20250601_120000001.JPG",
                                                   "src/VID_20230304_060607001.MOV"}));
    EXPECT_NE((result.out + result.err).find("1个文件与同名文件的拍摄时间相差一分钟以上"),
              std::string::npos)
        << result.out << result.err;
}

// Kept together, a stem that a group uses is not free for a lone file, and
// running again renames nothing.
TEST(KeptTogether, NoStemIsSharedAndASecondRunRenamesNothing) {
    TempTree tree;
    const std::string date = "2020:07:07 07:07:07";
    tree.File("src/E.JPG", Content(photo_fixture::DatedJpeg(date)));
    tree.File("src/E.CR2", Content(photo_fixture::DatedTiff(date)));
    tree.File("src/E.xmp", "<x/>");
    tree.File("src/20200707_070707002.JPG", Content(photo_fixture::DatedJpeg(date)));
    tree.File("src/20200707_070707001.xmp", "<x/>");
    tree.File("src/DSC_0003.JPG", Content(photo_fixture::DatedJpeg(date)));
    const std::vector<std::string> args = {"--keep-together", "--more-formats", tree.Path("src")};
    ASSERT_EQ(RunProcess(kCli, args).status, 0);
    const std::set<std::string> first = tree.Files();
    std::map<std::string, int> stems;
    for (const std::string& path : first) ++stems[path.substr(0, path.find('.'))];
    EXPECT_EQ(stems["src/20200707_070707001"], 1);  // the stranger's sidecar alone
    EXPECT_EQ(stems["src/20200707_070707002"], 1);  // the stranger's photo alone
    const auto second =
        RunProcess(kCli, {"--keep-together", "--more-formats", "--verbose", tree.Path("src")});
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(tree.Files(), first);
    for (const auto& [from, to] : FileLines(second.out, tree.Path("src")))
        EXPECT_EQ(tree.Path("src/" + from), tree.Path("src/" + to)) << from;
}

// A link is never renamed, so a stem a link shares is a pair the run would
// split: the photo is left alone and counted.
TEST(KeptTogether, ALinkAsTheOtherHalfLeavesThePairAlone) {
    TempTree tree;
    const std::string date = "2020:07:07 07:07:07";
    tree.File("src/IMG_3.JPG", Content(photo_fixture::DatedJpeg(date)));
    tree.File("elsewhere/raw.CR2", Content(photo_fixture::DatedTiff(date)));
    std::filesystem::create_symlink(tree.Path("elsewhere/raw.CR2"), tree.Path("src/IMG_3.CR2"));
    tree.File("src/IMG_4.JPG", Content(photo_fixture::DatedJpeg(date)));
    const auto result = RunProcess(kCli, {"--keep-together", "--more-formats", tree.Path("src")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(tree.Path("src/IMG_3.JPG")));
    EXPECT_TRUE(std::filesystem::is_symlink(tree.Path("src/IMG_3.CR2")));
    EXPECT_TRUE(std::filesystem::exists(tree.Path("src/20200707_070707001.JPG")));
    EXPECT_NE((result.out + result.err).find("1个文件因同名的相片或视频未在本次处理之列而没有改名"),
              std::string::npos)
        << result.out << result.err;
}

}  // namespace
}  // namespace tolvane
