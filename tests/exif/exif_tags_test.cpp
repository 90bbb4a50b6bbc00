/*
 * Checks what single tags do to the record: number conversion, text limits, ISO, flash,
 * orientation, unit and comment rules, and the thumbnail and sensor width that are put together
 * from several tags. Most tests run a table of rows, each building a fresh ExifBlock, parsing it
 * through ParsedBlock and comparing the record. Where a field might be left alone, the record
 * passed in holds a preset value, so that "written" and "not changed" can be told apart. The order
 * in which entries are added matters in several tests, because the tags are applied in that order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "exif/exif_tags.h"
#include "exif_test_support.h"

namespace tolvane::fixture {
namespace {

// Signed rational v/1, the usual form of the APEX values.
ExifBlock& Apex(ExifBlock& block, std::uint16_t tag, std::int32_t value) {
    // The last argument is the format code: 10 is the signed rational.
    return block.Rational(0, tag, value, 1, 10);
}

TEST(ExifTagsTest, EveryNumericTagFillsItsField) {
    struct Row {
        const char* name;
        std::uint16_t tag;
        // Reads the field as a double, so that float and whole-number fields can share one
        // expected value.
        std::function<double(const ExifRecord&)> field;
    };
    const Row rows[] = {
        {"XResolution", kTagXResolution, [](const ExifRecord& r) { return r.xResolution; }},
        {"YResolution", kTagYResolution, [](const ExifRecord& r) { return r.yResolution; }},
        {"ExposureTime", kTagExposureTime, [](const ExifRecord& r) { return r.exposureTime; }},
        {"FNumber", kTagFNumber, [](const ExifRecord& r) { return r.fNumber; }},
        {"BrightnessValue", kTagBrightnessValue, [](const ExifRecord& r) { return r.brightness; }},
        {"ExposureBiasValue", kTagExposureBiasValue,
         [](const ExifRecord& r) { return r.exposureBias; }},
        {"SubjectDistance", kTagSubjectDistance,
         [](const ExifRecord& r) { return r.subjectDistance; }},
        {"FocalLength", kTagFocalLength, [](const ExifRecord& r) { return r.focalLength; }},
        {"FocalPlaneXResolution", kTagFocalPlaneXResolution,
         [](const ExifRecord& r) { return r.focalPlaneXRes; }},
        {"FocalPlaneYResolution", kTagFocalPlaneYResolution,
         [](const ExifRecord& r) { return r.focalPlaneYRes; }},
        // whole numbers: 11/2 truncates to 5
        {"ExposureProgram", kTagExposureProgram,
         [](const ExifRecord& r) { return r.exposureProgram + 0.5; }},
        {"CompressedBitsPerPixel", kTagCompressedBitsPerPixel,
         [](const ExifRecord& r) { return r.compressedBitsPerPixel + 0.5; }},
        {"MeteringMode", kTagMeteringMode,
         [](const ExifRecord& r) { return r.meteringMode + 0.5; }},
        {"LightSource", kTagLightSource, [](const ExifRecord& r) { return r.lightSource + 0.5; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExifBlock block(Order::Big);
        // 11/2 is 5.5, which float holds exactly, so the comparison can be exact. It also has a
        // fraction, which shows whether a field truncates: such fields give 5, and their rows add
        // 0.5 back.
        block.Rational(0, row.tag, 11, 2);
        const ParsedBlock parsed(block);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(row.field(parsed.record), 5.5);
    }
}

TEST(ExifTagsTest, TextsAreCopiedUpToTheirLimits) {
    struct Row {
        const char* name;
        std::uint16_t tag;
        std::string stored;
        std::function<const char*(const ExifRecord&)> field;
        // The longest text in characters, without the closing zero: a field of 32 bytes holds 31.
        std::size_t limit;
    };
    // Longer than the camera fields, so the copy has to be stopped by the limit and not by the
    // text's end.
    const std::string longText(300, 'w');
    const Row rows[] = {
        {"Make", kTagMake, longText, [](const ExifRecord& r) { return r.cameraMake; }, 31},
        {"Model", kTagModel, longText, [](const ExifRecord& r) { return r.cameraModel; }, 39},
        {"DateTimeOriginal", kTagDateTimeOriginal, "2013:09:19 20:05:41 and more",
         [](const ExifRecord& r) { return r.shotDateTime; }, 19},
        {"ExifVersion", kTagExifVersion, "0230", [](const ExifRecord& r) { return r.exifVersion; },
         4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExifBlock block;
        block.Ascii(0, row.tag, row.stored);
        const ParsedBlock parsed(block);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(std::string(row.field(parsed.record)), row.stored.substr(0, row.limit));
    }
}

// A shorter text zeroes the rest of the field up to the limit.
TEST(ExifTagsTest, ShorterTextZeroesTheRestOfItsField) {
    ExifRecord before{};
    // Fills the 31 text bytes and leaves the closing zero, so any old character that survives
    // behind "Sony" shows up.
    std::memset(before.cameraMake, 'X', 31);
    ExifBlock block;
    block.Ascii(0, kTagMake, "Sony");
    const ParsedBlock parsed(block, before);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    char expected[32] = "Sony";
    // Compares all 32 bytes. A string comparison would stop at the first zero and miss leftovers
    // behind it.
    EXPECT_EQ(std::memcmp(parsed.record.cameraMake, expected, sizeof expected), 0);
}

TEST(ExifTagsTest, OtherDateTagsAreNotRead) {
    ExifBlock block;
    // These are the tags for the change date and the digitizing date; the record's shot date is
    // taken from neither.
    block.Ascii(0, 0x0132, "2001:01:01 01:01:01").Ascii(0, 0x9004, "2002:02:02 02:02:02");
    const ParsedBlock parsed(block);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_STREQ(parsed.record.shotDateTime, "");
}

// ShutterSpeedValue, ApertureValue and MaxApertureValue write only while
// their field is 0; ExposureTime and FNumber always write.
TEST(ExifTagsTest, PowerRowsWriteOnlyWhileTheirFieldIsZero) {
    struct Row {
        const char* name;
        std::function<void(ExifBlock&)> entries;
        float exposureTime;
        float fNumber;
    };
    // Shutter speed v gives 2^-v seconds, so 5 gives 1/32 = 0.03125. An aperture value v gives the
    // f-number 2^(v/2), so 4 gives 4, 6 gives 8 and 8 gives 16.
    const Row rows[] = {
        {"ShutterSpeedAlone", [](ExifBlock& b) { Apex(b, kTagShutterSpeedValue, 5); }, 0.03125f, 0},
        {"ShutterSpeedAfterExposureTime",
         [](ExifBlock& b) {
             // 1/250 = 0.004 is already in the field when the shutter speed arrives, so its 1/32
             // is dropped.
             b.Rational(0, kTagExposureTime, 1, 250);
             Apex(b, kTagShutterSpeedValue, 5);
         },
         0.004f, 0},
        {"ExposureTimeAfterShutterSpeed",
         [](ExifBlock& b) {
             // In the opposite order the direct value still wins, because ExposureTime overwrites
             // whatever is there.
             Apex(b, kTagShutterSpeedValue, 5);
             b.Rational(0, kTagExposureTime, 1, 100);
         },
         0.01f, 0},
        {"ApertureAlone", [](ExifBlock& b) { Apex(b, kTagApertureValue, 4); }, 0, 4.0f},
        {"FNumberAfterAperture",
         [](ExifBlock& b) {
             Apex(b, kTagApertureValue, 4);
             b.Rational(0, kTagFNumber, 28, 10);
         },
         0, 2.8f},
        {"ApertureAfterFNumber",
         [](ExifBlock& b) {
             b.Rational(0, kTagFNumber, 56, 10);
             Apex(b, kTagApertureValue, 4);
         },
         0, 5.6f},
        {"MaxApertureAlone", [](ExifBlock& b) { Apex(b, kTagMaxApertureValue, 6); }, 0, 8.0f},
        {"MaxApertureAfterAperture",
         [](ExifBlock& b) {
             // Aperture 8 sets 16 first, so the maximum aperture's 8 is not written over it.
             Apex(b, kTagApertureValue, 8);
             Apex(b, kTagMaxApertureValue, 6);
         },
         0, 16.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExifBlock block;
        row.entries(block);
        const ParsedBlock parsed(block);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_FLOAT_EQ(parsed.record.exposureTime, row.exposureTime);
        EXPECT_FLOAT_EQ(parsed.record.fNumber, row.fNumber);
    }
}

TEST(ExifTagsTest, IsoBelowFiftyIsMultipliedByTwoHundred) {
    struct Row {
        std::int32_t stored;
        std::int32_t expected;
    };
    // 49 is the largest value that is multiplied, giving 9800, and 50 stays as it is. In the last
    // row -20000000 * 200 = -4000000000 does not fit 32 bits and is expected to wrap by 2^32 to
    // 294967296.
    const Row rows[] = {
        {49, 9800}, {50, 50},
        {0, 0},     {100, 100},
        {-1, -200}, {-20000000, static_cast<std::int32_t>(-20000000LL * 200 + 4294967296LL)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        ExifBlock block;
        // Format 9 is the signed 32-bit number, which lets the negative rows through; the cast to
        // unsigned keeps their bits.
        block.Entry(0, kTagIsoSpeedRatings, 9, 1,
                    block.U32(static_cast<std::uint32_t>(row.stored)));
        const ParsedBlock parsed(block);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.record.isoSpeed, row.expected);
    }
}

TEST(ExifTagsTest, FlashFiredFromTheThreeLowestBits) {
    struct Row {
        std::uint16_t stored;
        std::int32_t expected;
    };
    // The mask is 7: 25 is 11001 in binary and has bit 0 set, and 4 has bit 2 set, so both count
    // as fired. 16 and 8 have bits above the mask alone and do not.
    for (const Row row : {Row{16, 0}, Row{25, 1}, Row{1, 1}, Row{4, 1}, Row{8, 0}, Row{0, 0}}) {
        SCOPED_TRACE(row.stored);
        ExifBlock block;
        block.Short(0, kTagFlash, row.stored);
        ExifRecord before{};
        // Starts from the opposite of the expected result, so a field that is left alone fails the
        // test.
        before.flashFired = 1 - row.expected;
        const ParsedBlock parsed(block, before);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.record.flashFired, row.expected);
    }
}

TEST(ExifTagsTest, OrientationOutsideOneToEightBecomesZero) {
    struct Row {
        std::uint16_t stored;
        std::int32_t expected;
        const char* error;
    };
    // 1 and 8 are the ends of the legal range, and 0 and 9 their nearest neighbours outside it.
    for (const Row row :
         {Row{1, 1, ""}, Row{8, 8, ""}, Row{9, 0, "Undefined rotation value"},
          Row{0, 0, "Undefined rotation value"}, Row{65535, 0, "Undefined rotation value"}}) {
        SCOPED_TRACE(row.stored);
        ExifBlock block;
        block.Short(0, kTagOrientation, row.stored).Ascii(0, kTagModel, "After");
        ExifRecord before{};
        // A legal old value, so the rows that expect 0 show that a bad rotation clears the field
        // and does not keep what was there.
        before.orientation = 5;
        const ParsedBlock parsed(block, before);
        // A bad rotation leaves its text but is no failure: the parse stays true and the model
        // behind it is still read.
        EXPECT_TRUE(parsed.ok);
        EXPECT_EQ(parsed.record.orientation, row.expected);
        EXPECT_EQ(parsed.error, row.error);
        EXPECT_STREQ(parsed.record.cameraModel, "After");
    }
}

TEST(ExifTagsTest, UnitCodesGiveInchesPerUnit) {
    struct Row {
        std::uint16_t code;
        float expected;  // 9 stands for "not changed"
    };
    // Codes 3, 4 and 5 are centimetre, millimetre and micrometre: 1 / 2.54 = 0.3937 inches, then a
    // tenth of that, then a thousandth of the millimetre's value. The casts match the float
    // fields, so the comparison can be exact.
    const Row rows[] = {{1, 1.0f},
                        {2, 1.0f},
                        {3, static_cast<float>(0.3937007874)},
                        {4, static_cast<float>(0.03937007874)},
                        {5, static_cast<float>(0.00003937007874)},
                        {0, 9},
                        {6, 9},
                        {7, 9}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        ExifBlock block;
        // Both unit tags get the same code, since they share one table of factors.
        block.Short(0, kTagResolutionUnit, row.code)
            .Short(0, kTagFocalPlaneResolutionUnit, row.code);
        ExifRecord before{};
        // 9 is no factor in the table, so it can only remain if the code was ignored.
        before.resolutionUnit = 9;
        before.focalPlaneUnit = 9;
        const ParsedBlock parsed(block, before);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.record.resolutionUnit, row.expected);
        EXPECT_EQ(parsed.record.focalPlaneUnit, row.expected);
    }
}

TEST(ExifTagsTest, UserCommentForms) {
    struct Row {
        const char* name;
        std::string stored;
        std::string comment;
    };
    using namespace std::string_literals;
    // After "ASCII" the text starts at the first of bytes 5 to 9 that is neither zero nor space.
    // In "ASCII   Xy" that is byte 8, while "Late" begins at byte 10 and is not found. Other
    // values are copied as plain text up to a zero byte, which is why the code name "UNICODE"
    // comes out alone. The s suffix keeps the zero bytes inside the literals.
    const Row rows[] = {
        {"AsciiWithTrailingSpaces", "ASCII\0\0\0Hello   "s, "Hello"},
        {"AsciiTextStartsInsideThePrefix", "ASCII   Xy"s, "Xy"},
        {"AsciiWithoutTextInBytesFiveToNine", "ASCII\0 \0 \0Late"s, ""},
        {"OtherCodeGivesItsName", "UNICODE\0H\0i\0"s, "UNICODE"},
        {"UndefinedCodeGivesNothing", "\0\0\0\0\0\0\0\0Text"s, ""},
        {"PlainText", "Plain words"s, "Plain words"},
        {"LongTextStopsAt199", std::string(250, 'c'), std::string(199, 'c')},
        {"OnlySpaces", "     "s, ""},
        {"NoBytes", ""s, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExifBlock block;
        block.Undefined(0, kTagUserComment, BytesOf(row.stored));
        ExifRecord before{};
        // An older comment must be gone in all rows, also where the value yields no text.
        std::strcpy(before.comment, "from the comment segment");
        const ParsedBlock parsed(block, before);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(std::string(parsed.record.comment), row.comment);
    }
}

// Trailing spaces are cleared in the block itself, the first byte included
// when the whole value is spaces.
TEST(ExifTagsTest, UserCommentSpacesAreClearedInTheBlock) {
    for (const std::string stored : {"ASCII\0\0\0Hi  ", "      "}) {
        ExifBlock block;
        const int data = block.AddData(BytesOf(std::string_view(stored.data(), stored.size())));
        block.DataEntry(0, kTagUserComment, 7, static_cast<std::uint32_t>(stored.size()), data);
        const ParsedBlock parsed(block);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        // Turns the offset inside the block into an index in the payload, which has 6 bytes before
        // the block.
        const std::size_t at = 6 + block.DataOffset(data);
        std::string expected = stored;
        // Walks back from the end and turns spaces to zeros until another character is met. The
        // test before the decrement lets index 0 be handled without the unsigned index running
        // below zero.
        for (std::size_t i = expected.size(); i-- > 0 && expected[i] == ' ';) {
            expected[i] = 0;
        }
        // The parse changes the payload it is given, so the result is read back from there. The
        // value is the last thing in the block, so it reaches to the payload's end.
        EXPECT_EQ(std::string(parsed.payload.begin() + static_cast<std::ptrdiff_t>(at),
                              parsed.payload.end()),
                  expected);
    }
}

TEST(ExifTagsTest, ThumbnailRules) {
    struct Row {
        const char* name;
        std::function<void(ExifBlock&, int data)> entries;
        bool set;
    };
    // Stores the place of the data as the thumbnail offset; shift moves it forward from there, 2
    // meaning the third data byte.
    const auto offset = [](ExifBlock& b, int dir, int data, std::int64_t shift = 0) {
        b.DataEntry(dir, kTagThumbnailOffset, 4, 1, data, shift);
    };
    // The data is 10 bytes long and ends the block, so shift 2 with length 8 just fits and length
    // 9 is one too many. 0xFFFFFFFF + 10 wraps to 9 in 32 bits and would pass a careless check.
    // Offset and length must stand in the same directory, first or linked; split over two, they
    // set nothing.
    const Row rows[] = {
        {"BothInOneDirectory",
         [&](ExifBlock& b, int data) {
             offset(b, 0, data);
             b.Long(0, kTagThumbnailLength, 10);
         },
         true},
        {"EndsAtTheBlockEnd",
         [&](ExifBlock& b, int data) {
             offset(b, 0, data, 2);
             b.Long(0, kTagThumbnailLength, 8);
         },
         true},
        {"OneBytePastTheEnd",
         [&](ExifBlock& b, int data) {
             offset(b, 0, data, 2);
             b.Long(0, kTagThumbnailLength, 9);
         },
         false},
        {"ZeroLength",
         [&](ExifBlock& b, int data) {
             offset(b, 0, data);
             b.Long(0, kTagThumbnailLength, 0);
         },
         false},
        {"ZeroOffset",
         [](ExifBlock& b, int) {
             b.Long(0, kTagThumbnailOffset, 0);
             b.Long(0, kTagThumbnailLength, 10);
         },
         false},
        {"SumWrapsAround",
         [](ExifBlock& b, int) {
             b.Long(0, kTagThumbnailOffset, 0xFFFFFFFF);
             b.Long(0, kTagThumbnailLength, 10);
         },
         false},
        {"InTwoDirectories",
         [&](ExifBlock& b, int data) {
             const int second = b.AddDirectory();
             offset(b, 0, data);
             b.Long(second, kTagThumbnailLength, 10).Link(0, second);
         },
         false},
        {"InTheLinkedDirectory",
         [&](ExifBlock& b, int data) {
             const int second = b.AddDirectory();
             offset(b, second, data);
             b.Long(second, kTagThumbnailLength, 10).Link(0, second);
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExifBlock block;
        const int data = block.AddData({0xFF, 0xD8, 1, 2, 3, 4, 5, 6, 0xFF, 0xD9});
        row.entries(block, data);
        const ParsedBlock parsed(block);
        // An unusable thumbnail is no failure: the parse stays true and the pointer and size stay
        // empty.
        ASSERT_TRUE(parsed.ok) << parsed.error;
        if (row.set) {
            ASSERT_NE(parsed.record.thumbnail, nullptr);
            // The record points into the payload and holds no copy, so the payload must outlive
            // it. In the rows that set a thumbnail it ends with the block, so its start is the
            // payload's end less its size.
            EXPECT_EQ(parsed.record.thumbnail,
                      parsed.payload.data() + parsed.payload.size() - parsed.record.thumbnailSize);
            // 8 is the smaller of the two lengths used by the rows that set a thumbnail.
            EXPECT_GE(parsed.record.thumbnailSize, 8u);
        } else {
            EXPECT_EQ(parsed.record.thumbnail, nullptr);
            EXPECT_EQ(parsed.record.thumbnailSize, 0u);
        }
    }
}

TEST(ExifTagsTest, SensorWidthFromTheLargestPixelDimension) {
    struct Row {
        const char* name;
        std::uint32_t pixelX, pixelY;
        std::int32_t planeXResolution;  // 0: no such tag
        std::uint16_t planeUnit;
        float expected;  // 7 stands for "not changed"
    };
    // The width is the larger dimension times the inches per unit, divided by the resolution: 2048
    // * 1 / 8192 = 0.25, and 4096 / 8192 = 0.5 when Y is larger. In the last row the dimensions
    // are -1 and -2 as signed numbers, and the width is 0, not a huge value.
    const Row rows[] = {
        {"Inches", 2048, 1536, 8192, 2, 0.25f},
        {"LargerY", 1000, 4096, 8192, 2, 0.5f},
        {"Centimetres", 2048, 1536, 8192, 3, static_cast<float>(2048 * (1 / 2.54f) / 8192.0)},
        {"NoFocalPlaneResolution", 2048, 1536, 0, 2, 7},
        {"DimensionsCompareSigned", 0xFFFFFFFF, 0xFFFFFFFE, 8192, 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExifBlock block;
        const int exif = block.AddDirectory();
        // The dimensions and the resolution stand in a sub-directory, so the width has to be
        // worked out from values read there as well.
        block.Pointer(0, kTagExifPointer, exif);
        block.Long(exif, kTagPixelXDimension, row.pixelX)
            .Long(exif, kTagPixelYDimension, row.pixelY);
        // Without a resolution there is nothing to divide by, and the preset width of 7 must stay.
        if (row.planeXResolution != 0) {
            block.Rational(exif, kTagFocalPlaneXResolution, row.planeXResolution, 1);
        }
        // The unit is added after the resolution and still counts, as the row in centimetres
        // shows.
        block.Short(exif, kTagFocalPlaneResolutionUnit, row.planeUnit);
        ExifRecord before{};
        before.sensorWidth = 7;
        const ParsedBlock parsed(block, before);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_FLOAT_EQ(parsed.record.sensorWidth, row.expected);
    }
}

}  // namespace
}  // namespace tolvane::fixture
