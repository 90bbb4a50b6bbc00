/*
 * Checks which shot moment ReadContentMoment finds in a JPEG, using small files built in memory
 * and written to a temporary folder. PhotoDated places a given text as the EXIF date, the fixture
 * writes the bytes, and ShotMomentFromJpeg reads the file back and formats the moment, or gives an
 * empty string when there is none. The rows thus compare plain strings, for good dates, damaged or
 * missing records, cut files and malformed dates. A last test covers the recognition of JPEG
 * extensions.
 */
#include "run/moment/content_moment.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "exif/exif_tags.h"
#include "run/formats/file_formats.h"
#include "support/jpeg_file.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using namespace fixture;

// A ".jpg" file's moment as its content gives it, YYYYMMDD_hhmmss; empty
// without one.
std::string ShotMomentFromJpeg(const std::string& path) {
    // The kind is passed in as Jpeg whatever the file is called or holds, so the NotAJpeg row also
    // goes through the JPEG reading.
    const ContentMoment content = ReadContentMoment(path, ContentKind::Jpeg, false, nullptr);
    if (!content.moment) return {};
    // Refers into content, which must therefore live until the text is formatted.
    const CalendarTime& w = content.moment.value->wall;
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", w.year, w.month, w.day, w.hour,
                  w.minute, w.second);
    return text;
}

class JpegStepTest : public ::testing::Test {
protected:
    // Rows that reuse a name write to the same path, so each must be read before the next is
    // written.
    std::string Write(const std::string& name, const Bytes& bytes) const {
        const std::string path = m_tree.Path(name);
        JpegFile::WriteFile(path, bytes);
        return path;
    }

    test::TempTree m_tree;
};

// Directory 0 holds the maker and a pointer to a second directory, and the date stands in that
// second one. The tests below rely on the segment order: APP0 comes before the EXIF record, and
// the table, frame and scan come after it.
Bytes PhotoDated(const std::string& date) {
    ExifBlock block(Order::Big);
    const int exif = block.AddDirectory();
    block.Ascii(0, kTagMake, "Camera").Pointer(0, kTagExifPointer, exif);
    block.Ascii(exif, kTagDateTimeOriginal, date);
    return JpegFile()
        .StartOfImage()
        .App0()
        .Exif(block)
        .QuantizationTable()
        .Frame(0xC0, 8, 8, 3)
        .StartOfScan()
        .bytes();
}

TEST_F(JpegStepTest, ExifDateGivesTheShotMoment) {
    for (const char* name : {"IMG_0001.jpg", "IMG_0002.JPG", "IMG_0003.jpeg", "IMG_0004.JPEG"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ShotMomentFromJpeg(Write(name, PhotoDated("2013:09:19 20:05:41"))),
                  "20130919_200541");
    }
}

TEST_F(JpegStepTest, NoUsableExifGivesNothing) {
    // The date is well formed but shares directory 0 with the kTagFlash entry, and the whole
    // record must give nothing.
    ExifBlock failing;
    failing.Ascii(0, kTagDateTimeOriginal, "2013:09:19 20:05:41").Entry(0, kTagFlash, 13, 1, {});
    ExifBlock undated;
    undated.Ascii(0, kTagMake, "Camera");
    Bytes damagedHeader = PhotoDated("2013:09:19 20:05:41");
    // 2 bytes for the start of the image, 18 for APP0, 4 for the EXIF segment's marker and length,
    // and 6 for its "Exif" signature make index 30. Any change to the segments PhotoDated puts
    // first moves this offset.
    damagedHeader[2 + 18 + 4 + 6] = 'X';  // the byte-order mark, after the APP0 segment
    struct Row {
        const char* name;
        Bytes bytes;
    };
    const Row rows[] = {
        {"NoExif", JpegFile().StartOfImage().App0().Frame(0xC0, 8, 8, 3).StartOfScan().bytes()},
        {"DamagedHeader", damagedHeader},
        {"FailingFirstDirectory", JpegFile().StartOfImage().Exif(failing).StartOfScan().bytes()},
        {"NoDate", JpegFile().StartOfImage().Exif(undated).StartOfScan().bytes()},
        {"NotAJpeg", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
        {"Empty", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShotMomentFromJpeg(Write("photo.jpg", row.bytes)), "");
    }
    // A file that cannot be opened gives the same empty answer as one without a date.
    EXPECT_EQ(ShotMomentFromJpeg(m_tree.Path("missing.jpg")), "");
}

TEST_F(JpegStepTest, FileCutAfterItsExifSegmentStillGivesTheDate) {
    Bytes bytes = PhotoDated("2021:07:04 09:05:33");
    // The 30 bytes come off the end, where the segments after the EXIF record lie, so the date
    // itself stays whole.
    bytes.resize(bytes.size() - 30);
    EXPECT_EQ(ShotMomentFromJpeg(Write("cut.jpg", bytes)), "20210704_090533");
}

// The date comes from the file: only a real EXIF date-time gives the moment;
// anything else (which could make a hidden name, "..", or a name of spaces)
// gives nothing, so that the last-write time names the file. The value is
// read to 19 characters, so text after a good date-time does not spoil it.
TEST_F(JpegStepTest, OnlyARealDateTimeGivesTheMoment) {
    struct Row {
        const char* stored;
        const char* expected;
    };
    // Both date separators must be the same, so "2013-09/19" is refused. "2013:09:19 20:05" has
    // only 16 of the 19 characters, and " 2013:09:19 20:05:4" has 19 but starts one place late.
    // Year 1 is accepted: the 1970 limit of IsUsableWall does not apply to this reading. The \x7F
    // row is split into two literals because the hex escape would otherwise take in the digits
    // that follow.
    const Row rows[] = {
        {"2013:09:19 20:05:41", "20130919_200541"},
        {"2023:12:31 23:59:59", "20231231_235959"},
        {"0001:01:01 00:00:00", "00010101_000000"},
        {"2013:09:19 20:05:41 UTC", "20130919_200541"},
        {"2013:09:19 20:05:41.123", "20130919_200541"},
        {".hidden", ""},
        {"..", ""},
        {".", ""},
        {"", ""},
        {"0000:00:00 00:00:00", ""},
        {"                   ", ""},
        {"    :  :     :  :  ", ""},
        {"2023:13:45 99:99:99", ""},
        {"2023:00:10 10:00:00", ""},
        {"2023:10:00 10:00:00", ""},
        {"2023:10:32 10:00:00", ""},
        {"2023:10:10 24:00:00", ""},
        {"2023:10:10 10:60:00", ""},
        {"2023:10:10 10:00:60", ""},
        {"2013:09:19 20:05", ""},
        // Dates written with "-" or "/" are dates too.
        {"2013-09-19 20:05:41", "20130919_200541"},
        {"2013:09:19T20:05:41", ""},
        {"2013/09/19 20:05:41", "20130919_200541"},
        {"2013-09/19 20:05:41", ""},
        {"+013:09:19 20:05:41", ""},
        {" 2013:09:19 20:05:4", ""},
        {"2013:0a:19 20:05:41", ""},
        {"../../etc/passwd", ""},
        {"2013:09:19\\20:05:41", ""},
        {"2013:09:19\t20:05:41", ""},
        {"2013:09:19\x7F"
         "20:05:41",
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(ShotMomentFromJpeg(Write("odd.jpg", PhotoDated(row.stored))), row.expected);
    }
}

TEST(JpegExtensionTest, JpgAndJpegInAnyCase) {
    for (const char* yes : {".jpg", ".JPG", ".Jpg", ".jpeg", ".JPEG", ".jPeG"}) {
        EXPECT_TRUE(IsJpegExtension(yes)) << yes;
    }
    // The whole text must match, with its dot: a missing dot, a trailing space or an extra
    // character is enough to refuse it.
    for (const char* no : {"", ".jp", ".jpgx", "jpg", ".png", ".jpe", ".jfif", ".jpg ", ".JPEG2"}) {
        EXPECT_FALSE(IsJpegExtension(no)) << no;
    }
}

}  // namespace
}  // namespace tolvane
