/*
 * Checks the 14 bytes ahead of the first directory: the Exif mark, the byte order mark, the number
 * 42 and the first directory's offset. A sound payload is patched or cut at one place, and the
 * parse must stop with the text of the first field that fails. The broken cases run as one
 * parameterised test over a generated list, while accepted headers and short segment lengths have
 * tests of their own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "exif_test_support.h"

namespace tolvane::fixture {
namespace {

// One text entry is enough to show that the parse went past the header and reached the directory.
Bytes SoundPayload(Order order) {
    ExifBlock block(order);
    block.Ascii(0, 0x010F, "Maker");
    return block.Payload();
}

struct HeaderRow {
    std::string name;
    Bytes payload;
    const char* error;
};

class BrokenHeaderTest : public ::testing::TestWithParam<HeaderRow> {};

TEST_P(BrokenHeaderTest, IsRejectedWithItsText) {
    // The presets tell apart what a rejected header still changes: the flash and comment fields
    // are reset before the header is judged, while the camera make keeps its old text.
    ExifRecord before{};
    before.flashFired = 1;
    std::strcpy(before.comment, "old");
    std::strcpy(before.cameraMake, "kept");
    const ParsedBlock parsed(GetParam().payload, before);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error, GetParam().error);
    EXPECT_EQ(parsed.record.flashFired, 0);
    EXPECT_STREQ(parsed.record.comment, "");
    EXPECT_STREQ(parsed.record.cameraMake, "kept");
}

// Works on a copy, so one sound payload serves all rows. The place counts from the payload's
// start: 5 is the last byte of the Exif mark, 6 the order mark, 8 the 42 and 10 the offset.
Bytes Patched(Bytes payload, std::size_t at, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), payload.begin() + static_cast<std::ptrdiff_t>(at));
    return payload;
}

std::vector<HeaderRow> BrokenHeaders() {
    // Little-endian, so the patched numbers below are written low byte first.
    const Bytes sound = SoundPayload(Order::Little);
    // Switching the mark to MM leaves the bytes 2A 00, which then read as 0x2A00 and not 42.
    // Offsets 7 and 17 lie just outside the range of 8 to 16, and 8, 0, 0, 0x80 gives 0x80000008,
    // which is negative as a signed 32-bit number.
    std::vector<HeaderRow> rows = {
        {"ExifZeroNonZero", Patched(sound, 5, {1}), "Incorrect Exif header"},
        {"NotExif", Patched(sound, 3, {'g'}), "Incorrect Exif header"},
        {"MixedOrderMark", Patched(sound, 6, {'I', 'M'}), "Invalid Exif alignment marker."},
        {"LowerCaseMark", Patched(sound, 6, {'i', 'i'}), "Invalid Exif alignment marker."},
        {"FortyThree", Patched(sound, 8, {43, 0}), "Invalid Exif start (1)"},
        {"FortyTwoInTheOtherOrder", Patched(sound, 6, {'M', 'M'}), "Invalid Exif start (1)"},
        {"FirstOffsetSeven", Patched(sound, 10, {7, 0, 0, 0}),
         "Suspicious offset of first IFD value"},
        {"FirstOffsetSeventeen", Patched(sound, 10, {17, 0, 0, 0}),
         "Suspicious offset of first IFD value"},
        {"FirstOffsetZero", Patched(sound, 10, {0, 0, 0, 0}),
         "Suspicious offset of first IFD value"},
        {"FirstOffsetHuge", Patched(sound, 10, {8, 0, 0, 0x80}),
         "Suspicious offset of first IFD value"},
    };
    // A payload cut inside its 14 header bytes fails at the first field it
    // cannot hold, and nothing past its end is read.
    const char* const cutTexts[] = {"Incorrect Exif header", "Invalid Exif alignment marker.",
                                    "Invalid Exif start (1)",
                                    "Suspicious offset of first IFD value"};
    for (std::size_t length = 0; length < 14; ++length) {
        // Picks the field that the cut hits: lengths 0 to 5 break the Exif mark, 6 and 7 the order
        // mark, 8 and 9 the 42, and 10 to 13 the offset.
        const int field = length < 6 ? 0 : length < 8 ? 1 : length < 10 ? 2 : 3;
        rows.push_back({"CutTo" + std::to_string(length),
                        Bytes(sound.begin(), sound.begin() + length), cutTexts[field]});
    }
    return rows;
}

// The row names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Headers, BrokenHeaderTest, ::testing::ValuesIn(BrokenHeaders()),
                         [](const auto& info) { return info.param.name; });

TEST(ExifHeaderTest, BothByteOrdersAreAccepted) {
    for (const Order order : {Order::Little, Order::Big}) {
        const ParsedBlock parsed(SoundPayload(order));
        EXPECT_TRUE(parsed.ok) << parsed.error;
        EXPECT_STREQ(parsed.record.cameraMake, "Maker");
    }
}

// The first directory is read at the offset the header gives, 8 to 16.
TEST(ExifHeaderTest, FirstDirectoryOffsetsEightAndSixteenAreRead) {
    for (const std::uint32_t gap : {0u, 8u}) {
        ExifBlock block;
        block.HeaderGap(gap).Ascii(0, 0x0110, "Model X");
        // Confirms that the gap really moved the directory, to 8 and to 16, the two ends of the
        // accepted range.
        ASSERT_EQ(block.DirectoryOffset(0), 8 + gap);
        const ParsedBlock parsed(block);
        EXPECT_TRUE(parsed.ok) << parsed.error;
        EXPECT_STREQ(parsed.record.cameraModel, "Model X");
    }
}

// The segment length counts its own two bytes, so less than 2 leaves nothing to read. The null
// pointer shows that the length is judged before the data is touched, and INT_MIN is a value from
// which 2 cannot be subtracted without overflow.
TEST(ExifHeaderTest, SegmentLengthsBelowTwoHoldNoPayload) {
    for (const std::int32_t length : {1, 0, -5, INT_MIN}) {
        ExifRecord record{};
        CExifReader reader(&record);
        EXPECT_FALSE(reader.ParseExifBlock(nullptr, length));
        EXPECT_STREQ(reader.LastError(), "Incorrect Exif header");
    }
}

}  // namespace
}  // namespace tolvane::fixture
