#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dry_run_lines.h"
#include "process.h"
#include "support/photo_writer.h"
#include "support/temp_tree.h"
#include "support/tool_path.h"

namespace tolvane {
namespace {

using test::FileLines;
using test::RunProcess;
using test::TempTree;

const std::string kCli = TOLVANE_CLI_PATH;

// Every file's last-write time: 2023-09-01 00:00:00 UTC, far from the trip.
constexpr std::time_t kCopied = 1693526400;

std::string Content(const photo_fixture::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::string JpegWithoutExif() { return Content({0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00}); }

// The time zone of the programs this test starts, for its life.
class ChildZone {
public:
    explicit ChildZone(const char* zone) {
        if (const char* saved = std::getenv("TZ")) m_saved = saved;
        setenv("TZ", zone, 1);
    }
    ~ChildZone() {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
    }
    ChildZone(const ChildZone&) = delete;
    ChildZone& operator=(const ChildZone&) = delete;

private:
    std::optional<std::string> m_saved;
};

bool Run(const std::string& program, const std::vector<std::string>& args) {
    const auto result = RunProcess(program, args);
    EXPECT_EQ(result.status, 0) << program << ": " << result.err;
    return result.status == 0;
}

// A one-frame MP4 written by ffmpeg, its container time the UTC instant given.
bool Video(const std::string& path, const std::string& utc) {
    return Run(test::ToolPath("ffmpeg"),
               {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                "testsrc=size=32x32:rate=1:duration=1", "-frames:v", "1", "-c:v", "mpeg4",
                "-metadata", "creation_time=" + utc, path}) &&
           (TempTree::SetMtime(path, kCopied), true);
}

// A JPEG whose EXIF date (and offset, when given) exiftool writes.
bool Photo(const TempTree& tree, const std::string& name, const std::string& date,
           const std::string& offset) {
    const std::string path = tree.File("src/" + name, Content(photo_fixture::DatedJpeg("")));
    std::vector<std::string> args = {"-q", "-P", "-overwrite_original",
                                     "-EXIF:DateTimeOriginal=" + date};
    if (!offset.empty()) args.push_back("-EXIF:OffsetTimeOriginal=" + offset);
    args.push_back(path);
    if (!Run(test::ToolPath("exiftool"), args)) return false;
    TempTree::SetMtime(path, kCopied);
    return true;
}

bool ToolsMissing() {
    return test::ToolPath("exiftool").empty() || test::ToolPath("ffmpeg").empty();
}

std::map<std::string, std::string> DryRun(const std::string& src,
                                          std::vector<std::string> options) {
    options.insert(options.end(), {"--video", "--video-time", "media", "--more-dates", "--dry-run",
                                   "--verbose", src});
    const auto result = RunProcess(kCli, options);
    EXPECT_EQ(result.status, 0) << result.err;
    return FileLines(result.out, src);
}

// A trip: Tokyo in August (photos at +09:00), Paris in January (+01:00), a
// video far from any photo, and a photo of a camera that states no offset.
void WriteTrip(const TempTree& tree) {
    const std::string src = tree.Folder("src");
    // 2023-08-15 12:30:05 UTC.
    ASSERT_TRUE(Photo(tree, "tokyo.jpg", "2023:08:15 21:30:05", "+09:00"));
    ASSERT_TRUE(Video(src + "/tokyo.mp4", "2023-08-15T13:00:00Z"));
    tree.File("src/PXL_20230815_140000000.jpg", JpegWithoutExif(), kCopied);
    // 2024-01-10 19:00:00 UTC.
    ASSERT_TRUE(Photo(tree, "paris.jpg", "2024:01:10 20:00:00", "+01:00"));
    ASSERT_TRUE(Video(src + "/paris.mp4", "2024-01-11T02:00:00Z"));
    tree.File("src/takeout.jpg", JpegWithoutExif(), kCopied);
    // 2024-01-10 22:30:00 UTC.
    tree.File("src/takeout.jpg.supplemental-metadata.json",
              R"({"photoTakenTime": {"timestamp": "1704925800"}})", kCopied);
    ASSERT_TRUE(Video(src + "/far.mp4", "2023-06-01T00:00:00Z"));
    ASSERT_TRUE(Photo(tree, "local.jpg", "2023:08:15 10:00:00", ""));
}

// On either computer, each file known only in UTC takes the local time of
// the photos shot near it; the video far from them keeps the computer's
// zone; the photos keep their own wall clock.
TEST(Zone, AutoShowsUtcMomentsInTheNearestPhotosOffset) {
    if (ToolsMissing()) GTEST_SKIP() << "exiftool or ffmpeg is not installed";
    TempTree tree;
    WriteTrip(tree);
    const std::string src = tree.Path("src");
    struct Computer {
        const char* zone;
        const char* far;  // far.mp4 on its clock
    };
    for (const Computer& computer : {Computer{"Asia/Shanghai", "VID_20230601_080000001.mp4"},
                                     Computer{"America/New_York", "VID_20230531_200000001.mp4"}}) {
        SCOPED_TRACE(computer.zone);
        const ChildZone zone(computer.zone);
        const std::string offset =
            computer.zone[0] == 'A' && computer.zone[1] == 's' ? "UTC+08:00" : "UTC-04:00";
        EXPECT_EQ(DryRun(src, {"--zone", "auto"}),
                  (std::map<std::string, std::string>{
                      {"tokyo.jpg", "20230815_213005001.jpg\texif"},
                      {"tokyo.mp4", "VID_20230815_220000001.mp4\tmedia\tUTC+09:00"},
                      {"PXL_20230815_140000000.jpg", "20230815_230000001.jpg\tname\tUTC+09:00"},
                      {"paris.jpg", "20240110_200000001.jpg\texif"},
                      {"paris.mp4", "VID_20240111_030000001.mp4\tmedia\tUTC+01:00"},
                      {"takeout.jpg", "20240110_233000001.jpg\tjson\tUTC+01:00"},
                      {"far.mp4", std::string(computer.far) + "\tmedia\t" + offset},
                      {"local.jpg", "20230815_100000001.jpg\texif"}}));
    }
}

// Without the option the computer's zone shows them all, as before, with
// no fourth column.
TEST(Zone, OffByDefault) {
    if (ToolsMissing()) GTEST_SKIP() << "exiftool or ffmpeg is not installed";
    TempTree tree;
    WriteTrip(tree);
    const ChildZone zone("Asia/Shanghai");
    const auto lines = DryRun(tree.Path("src"), {});
    EXPECT_EQ(lines.at("tokyo.mp4"), "VID_20230815_210000001.mp4\tmedia");
    EXPECT_EQ(lines.at("PXL_20230815_140000000.jpg"), "20230815_220000001.jpg\tname");
    // The next day on the Shanghai clock.
    EXPECT_EQ(lines.at("takeout.jpg"), "20240111_063000001.jpg\tjson");
}

// The date folders of a copy follow the zone: Paris's late evening stays
// on its day.
TEST(Zone, DateFoldersFollowTheZone) {
    if (ToolsMissing()) GTEST_SKIP() << "exiftool or ffmpeg is not installed";
    TempTree tree;
    WriteTrip(tree);
    const ChildZone zone("Asia/Shanghai");
    const std::string save = tree.Folder("save");
    const auto lines =
        DryRun(tree.Path("src"), {"--zone", "auto", "--save", save, "--folders", "YYYY/MM/DD"});
    EXPECT_EQ(lines.at("takeout.jpg"),
              save + "/2024/01/10/20240110_233000001.jpg\tjson\tUTC+01:00");
    EXPECT_EQ(lines.at("paris.jpg"), save + "/2024/01/10/20240110_200000001.jpg\texif");
}

// A given zone shows every UTC moment in it, a named one by its rules at
// the instant (New York changed to summer time at 07:00 UTC on 2023-03-12);
// the shift comes after the zone, and a photo's own clock never moves.
TEST(Zone, GivenZones) {
    if (ToolsMissing()) GTEST_SKIP() << "exiftool or ffmpeg is not installed";
    TempTree tree;
    const std::string src = tree.Folder("src");
    ASSERT_TRUE(Video(src + "/a.mp4", "2023-03-12T06:30:00Z"));
    ASSERT_TRUE(Video(src + "/b.mp4", "2023-03-12T07:30:00Z"));
    ASSERT_TRUE(Photo(tree, "c.jpg", "2023:03:12 10:00:00", "+09:00"));
    const ChildZone zone("Asia/Shanghai");
    struct Case {
        std::vector<std::string> options;
        const char* a;
        const char* b;
        const char* c;
    };
    const Case cases[] = {
        {{"--zone", "+05:30"},
         "VID_20230312_120000001.mp4\tmedia\tUTC+05:30",
         "VID_20230312_130000001.mp4\tmedia\tUTC+05:30",
         "20230312_100000001.jpg\texif"},
        {{"--zone", "-04:30"},
         "VID_20230312_020000001.mp4\tmedia\tUTC-04:30",
         "VID_20230312_030000001.mp4\tmedia\tUTC-04:30",
         "20230312_100000001.jpg\texif"},
        {{"--zone", "America/New_York"},
         "VID_20230312_013000001.mp4\tmedia\tUTC-05:00",
         "VID_20230312_033000001.mp4\tmedia\tUTC-04:00",
         "20230312_100000001.jpg\texif"},
        {{"--zone", "Asia/Tokyo", "--shift", "+1:00"},
         "VID_20230312_163000001.mp4\tmedia\tUTC+09:00",
         "VID_20230312_173000001.mp4\tmedia\tUTC+09:00",
         "20230312_110000001.jpg\texif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1]);
        EXPECT_EQ(DryRun(src, c.options), (std::map<std::string, std::string>{
                                              {"a.mp4", c.a}, {"b.mp4", c.b}, {"c.jpg", c.c}}));
    }
}

// Zones that cannot be read are refused before anything is done.
TEST(Zone, UnreadableZonesAreRefused) {
    TempTree tree;
    tree.File("src/a.jpg", JpegWithoutExif(), kCopied);
    for (const char* text : {"", "9", "+9:00", "+09:60", "+15:00", "UTC+9", "Mars/Base",
                             "../zoneinfo/Asia/Tokyo", "/etc/localtime", "Asia//Tokyo", "AUTO"}) {
        SCOPED_TRACE(text);
        const auto result = RunProcess(kCli, {"--zone", text, tree.Path("src")});
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("--zone takes auto, +HH:MM, -HH:MM or a zone name"),
                  std::string::npos)
            << result.err;
        EXPECT_TRUE(tree.Files().count("src/a.jpg"));
    }
}

}  // namespace
}  // namespace tolvane
