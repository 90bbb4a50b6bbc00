/*
 * Checks which moment the command-line program puts into a video's name: the recording time inside
 * the container or the file's last-write time. Each test fills a temporary tree, gives the videos
 * a known last-write time, runs the program through RunProcess and compares either the dry run's
 * lines or the files left in the tree. The two times lie an hour apart, so the hour in a name
 * tells which one was used. The container files come from the fixture writers or, where it is
 * installed, from ffmpeg.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

#include "dry_run_lines.h"
#include "process.h"
#include "support/container_writer.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using namespace media_fixture;
using test::FileLines;
using test::RunProcess;
using test::TempTree;

const std::string kCli = TOLVANE_CLI_PATH;

// 2023-08-15 12:30:05 UTC, 14:30:05 in the tests' time zone; the files'
// last-write time is set an hour later so that the two cannot be mixed up.
constexpr std::int64_t kRecorded = 1692102605;
// 13:30:05 UTC, 15:30:05 in the tests' zone: a name with 143005 came from the container, one with
// 153005 from the file.
constexpr std::time_t kWritten = kRecorded + 3600;

// Built from the whole range, so zero bytes inside a container are kept.
std::string Content(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// One small file of each container family.
void WriteVideos(const TempTree& tree) {
    // The same instant goes into each container in its own form: seconds since 1904 here,
    // nanoseconds since 2001 for Matroska, ticks since 1601 for ASF. The AVI holds a text date
    // instead, written as the local wall clock, 14:30:05.
    tree.File("src/a.mp4", Content(IsoFile(Movie({MovieHeader(0, Since1904(kRecorded))}), false)),
              kWritten);
    tree.File("src/b.mkv", Content(MatroskaFile(Since2001Nanoseconds(kRecorded))), kWritten);
    tree.File("src/c.wmv", Content(AsfFile(Since1601Ticks(kRecorded))), kWritten);
    tree.File("src/d.avi", Content(AviFile("2023:08:15 14:30:05", IditPlace::InHeaderList)),
              kWritten);
    tree.File("src/e.mpg", "\x00\x00\x01\xBA", kWritten);
}

TEST(VideoTime, DryRunShowsEachMomentsSource) {
    TempTree tree;
    WriteVideos(tree);
    const std::string src = tree.Path("src");
    const auto media =
        RunProcess(kCli, {"--video", "--video-time", "media", "--dry-run", "--verbose", src});
    EXPECT_EQ(media.status, 0) << media.err;
    // Keys are the old names; values hold the new name, a tab and the source of its moment. The
    // .mpg is the one expected to fall back to its last-write time. The equal moments can all end
    // in 001 because the extensions differ.
    EXPECT_EQ(FileLines(media.out, src),
              (std::map<std::string, std::string>{{"a.mp4", "VID_20230815_143005001.mp4\tmedia"},
                                                  {"b.mkv", "VID_20230815_143005001.mkv\tmedia"},
                                                  {"c.wmv", "VID_20230815_143005001.wmv\tmedia"},
                                                  {"d.avi", "VID_20230815_143005001.avi\tmedia"},
                                                  {"e.mpg", "VID_20230815_153005001.mpg\tfile"}}));

    const auto byDefault = RunProcess(kCli, {"--video", "--dry-run", "--verbose", src});
    EXPECT_EQ(byDefault.status, 0) << byDefault.err;
    // Without --video-time even the files that hold a recording time are named by their last
    // write. The old names have a one-letter stem, so substr(1) is the extension: a.mp4 gives
    // .mp4.
    for (const auto& [old, rest] : FileLines(byDefault.out, src))
        EXPECT_EQ(rest, "VID_20230815_153005001" + old.substr(1) + "\tfile");
}

TEST(VideoTime, RealRunNamesVideosByTheirRecordingTime) {
    TempTree tree;
    WriteVideos(tree);
    const auto result = RunProcess(
        kCli, {"--video", "--video-time=media", "--mode", "2", "--prefix", "T", tree.Path("src")});
    EXPECT_EQ(result.status, 0) << result.err;
    // Compares the whole tree, so an old name left behind or a file lost fails the test too. The
    // prefix T comes before VID and leaves the choice of moment as it was.
    EXPECT_EQ(tree.Files(),
              (std::set<std::string>{
                  "src/T_VID_20230815_143005001.mp4", "src/T_VID_20230815_143005001.mkv",
                  "src/T_VID_20230815_143005001.wmv", "src/T_VID_20230815_143005001.avi",
                  "src/T_VID_20230815_153005001.mpg"}));
}

// The time zone of the programs this test starts, for its life.
class ChildZone {
public:
    // Sets TZ in this process's own environment, which RunProcess hands on, so the object must
    // exist before the program is started. The old value is copied first because setenv may
    // invalidate the pointer getenv returned.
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
    // A copy would put the old zone back a second time, possibly while another object's zone
    // should still hold.
    ChildZone(const ChildZone&) = delete;
    ChildZone& operator=(const ChildZone&) = delete;

private:
    // Empty when TZ was not set at all, which differs from TZ set to an empty text: the first is
    // undone by unsetenv, the second by setenv.
    std::optional<std::string> m_saved;
};

// The name holds the local moment, so the years 1970 to 9999 bound the
// local moment, not the instant: one past either end in the zone falls
// back to the last-write time (2023-08-15 13:30:05 UTC) like a video
// without a moment.
TEST(VideoTime, LocalMomentOutsideTheNameableYearsFallsBack) {
    struct Case {
        const char* name;
        const char* zone;
        std::int64_t recorded;  // UTC
        const char* expected;
    };
    // Kathmandu is 5:45 (20700 seconds) ahead of UTC: 253402280099 + 20700 is 253402300799, the
    // last second of 9999, while 253402300799 itself is already in the year 10000 there. St.
    // John's was 3:30 (12600 seconds) behind in 1970: 12601 is 00:00:01 on 1 January, and 1 is
    // still 20:30:01 on 31 December 1969. The fallback names show 13:30:05 UTC on each zone's
    // clock, 19:15:05 and, in summer time, 11:00:05.
    const Case cases[] = {
        {"LastLocalSecond", "Asia/Kathmandu", 253402280099, "VID_99991231_235959001.mp4\tmedia"},
        {"PastTheYear9999", "Asia/Kathmandu", 253402300799, "VID_20230815_191505001.mp4\tfile"},
        {"FirstLocalSecond", "America/St_Johns", 12601, "VID_19700101_000001001.mp4\tmedia"},
        {"Before1970", "America/St_Johns", 1, "VID_20230815_110005001.mp4\tfile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        tree.File("src/a.mp4", Content(IsoFile(Movie({MovieHeader(1, Since1904(c.recorded))}))),
                  kWritten);
        const std::string src = tree.Path("src");
        // Lives for one pass of the loop, so the next case starts again from the zone the tests
        // were given.
        const ChildZone zone(c.zone);
        const auto result =
            RunProcess(kCli, {"--video", "--video-time", "media", "--dry-run", "--verbose", src});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(FileLines(result.out, src),
                  (std::map<std::string, std::string>{{"a.mp4", c.expected}}));
    }
}

// The ffmpeg program on the PATH; empty when there is none.
std::string FfmpegPath() {
    // RunProcess does not search the PATH, so the folders are tried here in order and the first
    // executable match wins. An unset PATH counts as empty and finds nothing.
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string program = folder + "/ffmpeg";
        // An empty entry is skipped; it would otherwise turn into /ffmpeg in the root folder.
        if (!folder.empty() && access(program.c_str(), X_OK) == 0) return program;
    }
    return {};
}

// Files written by an independent program, one frame each. Its AVI writer
// stores no recording time, so the AVI keeps its last-write time.
TEST(VideoTime, FilesWrittenByFfmpeg) {
    const std::string ffmpeg = FfmpegPath();
    if (ffmpeg.empty()) GTEST_SKIP() << "ffmpeg is not installed";
    TempTree tree;
    const std::string src = tree.Folder("src");
    // Keyed by extension, from which ffmpeg picks the container; the value is the video codec to
    // encode with.
    const std::map<std::string, std::string> codecs = {
        {"mp4", "mpeg4"}, {"mov", "mpeg4"}, {"mkv", "mpeg4"}, {"wmv", "wmv2"}, {"avi", "mpeg4"}};
    for (const auto& [extension, codec] : codecs) {
        const std::string path = src + "/clip." + extension;
        const auto made =
            RunProcess(ffmpeg, {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                "testsrc=size=32x32:rate=1:duration=1", "-frames:v", "1", "-c:v",
                                codec, "-metadata", "creation_time=2023-08-15T12:30:05Z", path});
        ASSERT_EQ(made.status, 0) << made.err;
        // Must come after ffmpeg has finished, since writing the file sets its last-write time to
        // now, and the AVI's expected name rests on kWritten.
        TempTree::SetMtime(path, kWritten);
    }
    const auto result =
        RunProcess(kCli, {"--video", "--video-time", "media", "--dry-run", "--verbose", src});
    EXPECT_EQ(result.status, 0) << result.err;
    // creation_time was given in UTC as 12:30:05, so the names show 14:30:05 in the tests' zone.
    EXPECT_EQ(FileLines(result.out, src), (std::map<std::string, std::string>{
                                              {"clip.mp4", "VID_20230815_143005001.mp4\tmedia"},
                                              {"clip.mov", "VID_20230815_143005001.mov\tmedia"},
                                              {"clip.mkv", "VID_20230815_143005001.mkv\tmedia"},
                                              {"clip.wmv", "VID_20230815_143005001.wmv\tmedia"},
                                              {"clip.avi", "VID_20230815_153005001.avi\tfile"}}));
}

}  // namespace
}  // namespace tolvane
