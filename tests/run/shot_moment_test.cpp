/*
 * Checks how a file's shot moment is chosen among its EXIF date, the time inside a video container
 * and the file's last-write time. Each test builds files in a fresh TempTree from bytes made by
 * the fixture writers, passes a path and a MomentRules to ShotMomentOf, and compares the result as
 * text. The table-driven test covers container times, daylight-saving edges and the fallbacks to
 * the file time. The separate tests cover photo content under a JPEG name, the camera's make and
 * model, and a missing file.
 */
#include "run/moment/shot_moment.h"
#include "moment_text_of.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

#include "cli/process.h"
#include "support/container_writer.h"
#include "support/photo_writer.h"
#include "support/temp_tree.h"
#include "support/tool_path.h"

namespace tolvane {
namespace {

using namespace media_fixture;
using test::TempTree;

// The last-write time of every file here, 2023-08-15 14:30:05 in the tests'
// time zone (Central European Summer Time).
constexpr const char* kFileMoment = "20230815_143005";

std::string Content(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The movie header counts seconds from 1904, so the Unix time is shifted first. 1904 began
// 2082844800 seconds before 1970, which is why Mp4At(-2082844800) stores a zero time, the value
// the table expects to be passed over for the file time.
std::string Mp4At(std::int64_t unixSeconds) {
    return Content(IsoFile(Movie({MovieHeader(0, Since1904(unixSeconds))})));
}

// The extension in file matters as much as content: the same MP4 bytes count as a video under
// "clip.mp4" but not under "still.png". The expected text is wall-clock time. 1692109805 is
// 14:30:05 UTC, so it reads 163005 in the tests' zone, while an Apple date of 22:30:05+0800, the
// same instant, keeps its own clock and reads 223005.
struct MomentCase {
    const char* name;
    const char* file;
    std::string content;
    VideoTime videoTime;
    const char* expected;
    MomentSource source;
};

// Lets GoogleTest show a case by its name in its output instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const MomentCase& c) { return out << c.name; }

class ShotMoments : public testing::TestWithParam<MomentCase> {};

TEST_P(ShotMoments, ComeFromTheChosenSource) {
    const MomentCase& c = GetParam();
    TempTree tree;
    const ShotMoment moment = ShotMomentOf(tree.File(c.file, c.content), MomentRules(c.videoTime));
    EXPECT_EQ(test::TextOf(moment), c.expected);
    // Checked apart from the text, since a matching time alone does not prove which source gave
    // it.
    EXPECT_EQ(moment.source, c.source);
}

// The tests' zone springs forward on 2023-03-26 at 01:00 UTC (02:00 CET
// becomes 03:00 CEST) and falls back on 2023-10-29 at 01:00 UTC (03:00 CEST
// becomes 02:00 CET).
const MomentCase kMomentCases[] = {
    {"FileTimeByDefault", "clip.mp4", Mp4At(1679792399), VideoTime::File, kFileMoment,
     MomentSource::File},
    {"BeforeSpringForward", "clip.mp4", Mp4At(1679792399), VideoTime::Media, "20230326_015959",
     MomentSource::Media},
    {"AfterSpringForward", "clip.MOV", Mp4At(1679792400), VideoTime::Media, "20230326_030000",
     MomentSource::Media},
    {"BeforeFallBack", "clip.m4v", Mp4At(1698541199), VideoTime::Media, "20231029_025959",
     MomentSource::Media},
    {"AfterFallBack", "clip.3gp", Mp4At(1698541200), VideoTime::Media, "20231029_020000",
     MomentSource::Media},
    {"AppleDateEast", "clip.mov",
     Content(IsoFile(
         Movie({MovieHeader(0, Since1904(1692109805)), AppleMeta("2023-08-15T22:30:05+0800")}))),
     VideoTime::Media, "20230815_223005", MomentSource::Media},
    {"AppleDateWest", "clip.mov",
     Content(IsoFile(
         Movie({MovieHeader(0, Since1904(1692109805)), AppleMeta("2023-08-15T09:30:05-0500")}))),
     VideoTime::Media, "20230815_093005", MomentSource::Media},
    {"Matroska", "clip.mkv", Content(MatroskaFile(Since2001Nanoseconds(1673778605))),
     VideoTime::Media, "20230115_113005", MomentSource::Media},
    {"Asf", "clip.wmv", Content(AsfFile(Since1601Ticks(1692109805))), VideoTime::Media,
     "20230815_163005", MomentSource::Media},
    {"Avi", "clip.avi", Content(AviFile("Tue Aug 15 09:01:02 2023", IditPlace::InHeaderList)),
     VideoTime::Media, "20230815_090102", MomentSource::Media},
    {"ZeroTimeTakesTheFileTime", "clip.mp4", Mp4At(-2082844800), VideoTime::Media, kFileMoment,
     MomentSource::File},
    {"OtherContainerTakesTheFileTime", "clip.mpg", "\x00\x00\x01\xBA garbage", VideoTime::Media,
     kFileMoment, MomentSource::File},
    {"OnlyVideosAreRead", "still.png", Mp4At(1692109805), VideoTime::Media, kFileMoment,
     MomentSource::File},
    {"JpegWithoutExifTakesTheFileTime", "photo.jpg", "not a jpeg", VideoTime::Media, kFileMoment,
     MomentSource::File},
};

// The case name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, ShotMoments, testing::ValuesIn(kMomentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With more photo formats a ".jpg" is read by its content: another format's
// under that name gives its EXIF date; without them only JPEG content is.
TEST(ShotMoments, JpgNameHoldingAnotherFormat) {
    using namespace photo_fixture;
    // The HEIF and PNG files wrap this same TIFF block, so one expected date serves all three
    // files.
    const Bytes tiff = DatedTiff("2021:07:04 09:05:33");
    for (const auto& [name, content] : {std::pair{"heic.jpg", HeifFile(tiff)},
                                        std::pair{"png.JPEG", PngFile(tiff, PngExif::EXIf, true)},
                                        std::pair{"jpeg.jpg", DatedJpeg("2021:07:04 09:05:33")}}) {
        SCOPED_TRACE(name);
        TempTree tree;
        const std::string path = tree.File(name, Content(content));
        // VideoTime::File has no bearing on photos: the EXIF date is still expected here.
        const ShotMoment more =
            ShotMomentOf(path, MomentRules(VideoTime::File, PhotoFormats::More));
        EXPECT_EQ(test::TextOf(more), "20210704_090533");
        EXPECT_EQ(more.source, MomentSource::Exif);
        const ShotMoment common =
            ShotMomentOf(path, MomentRules(VideoTime::File, PhotoFormats::Common));
        // The name is a C string, so it is made a std::string to compare characters rather than
        // pointers.
        EXPECT_EQ(test::TextOf(common),
                  std::string(name) == "jpeg.jpg" ? "20210704_090533" : kFileMoment);
    }
}

// The camera comes with the moment, as exiftool wrote it, from the same read
// (the fixture's JPEG holds the Make "Camera" and no Model); a file whose
// content is not read has none.
TEST(ShotMoments, CarryTheCamerasMakeAndModel) {
    const std::string exiftool = test::ToolPath("exiftool");
    if (exiftool.empty()) GTEST_SKIP() << "exiftool is not installed";
    TempTree tree;
    const std::string camera =
        tree.File("camera.jpg", Content(photo_fixture::DatedJpeg("2021:07:04 09:05:33")));
    const std::string plain =
        tree.File("plain.jpg", Content(photo_fixture::DatedJpeg("2021:07:04 09:05:33")));
    // Without -overwrite_original exiftool would leave a backup of the old file beside the new
    // one.
    const auto written = test::RunProcess(
        exiftool, {"-q", "-overwrite_original", "-Make=Canon", "-Model=Canon EOS 80D", camera});
    ASSERT_EQ(written.status, 0) << written.err;
    const ShotMoment shot = ShotMomentOf(camera, MomentRules(VideoTime::File));
    EXPECT_EQ(test::TextOf(shot), "20210704_090533");
    EXPECT_EQ(shot.make, "Canon");
    EXPECT_EQ(shot.model, "Canon EOS 80D");
    // The untouched twin shows that a missing Model stays empty while the Make is still given.
    const ShotMoment makeOnly = ShotMomentOf(plain, MomentRules(VideoTime::File));
    EXPECT_EQ(test::TextOf(makeOnly), "20210704_090533");
    EXPECT_EQ(makeOnly.make, "Camera");
    EXPECT_EQ(makeOnly.model, "");
    const std::string video = tree.File("clip.mp4", Mp4At(1600000000));
    // With VideoTime::File the video's content is not needed for its moment, so there is no read
    // that could bring a camera along.
    const ShotMoment unread = ShotMomentOf(video, MomentRules(VideoTime::File));
    EXPECT_EQ(unread.make, "");
    EXPECT_EQ(unread.model, "");
}

TEST(ShotMoments, MissingFileGivesTheReason) {
    TempTree tree;
    // Path only names the file and does not create it, so the lookup fails with ENOENT, and the
    // moment must come back empty with that error kept.
    const ShotMoment moment = ShotMomentOf(tree.Path("gone.mp4"), MomentRules(VideoTime::Media));
    EXPECT_EQ(test::TextOf(moment), "");
    EXPECT_EQ(moment.error, Error::System(ENOENT));
}

TEST(ShotMoments, SourceNames) {
    EXPECT_EQ(MomentSourceName(MomentSource::Exif), "exif");
    EXPECT_EQ(MomentSourceName(MomentSource::Media), "media");
    EXPECT_EQ(MomentSourceName(MomentSource::File), "file");
}

}  // namespace
}  // namespace tolvane
