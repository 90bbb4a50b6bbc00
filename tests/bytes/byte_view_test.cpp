/*
 * Checks bounds and byte order for a view laid over bytes that a local vector owns. Reads give an
 * optional value that is empty when the range does not fit, writes report success as a bool, and
 * sub-views are either refused or cut short.
 */
#include "bytes/byte_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvane {
namespace {

TEST(ByteViewTest, ReadsEachWidthInBothOrders) {
    std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    const ByteView view{bytes.data(), bytes.size()};
    EXPECT_EQ(view.U8(7), 0x08);
    EXPECT_EQ(view.U16(0, ByteOrder::LittleEndian), 0x0201);
    EXPECT_EQ(view.U16(0, ByteOrder::BigEndian), 0x0102);
    // Offset 4 covers 05 06 07 08; little-endian makes the first byte the lowest, giving
    // 0x08070605.
    EXPECT_EQ(view.U32(4, ByteOrder::LittleEndian), 0x08070605u);
    EXPECT_EQ(view.U32(4, ByteOrder::BigEndian), 0x05060708u);
    EXPECT_EQ(view.U64(0, ByteOrder::LittleEndian), 0x0807060504030201ull);
    EXPECT_EQ(view.U64(0, ByteOrder::BigEndian), 0x0102030405060708ull);
}

// A read whose last byte would be the first byte past the end yields nothing.
TEST(ByteViewTest, ReadsEndingAtTheEndSucceedAndOnePastFail) {
    std::vector<std::uint8_t> bytes(8, 0xAB);
    const ByteView view{bytes.data(), bytes.size()};
    struct Row {
        unsigned width;
        std::uint64_t lastFittingOffset;
    };
    // Each last fitting offset is 8 minus the width, e.g. 8 - 2 = 6 for U16.
    for (const Row row : {Row{1, 7}, Row{2, 6}, Row{4, 4}, Row{8, 0}}) {
        SCOPED_TRACE(row.width);
        const auto read = [&](std::uint64_t offset) {
            switch (row.width) {
            case 1: return view.U8(offset).has_value();
            case 2: return view.U16(offset, ByteOrder::BigEndian).has_value();
            case 4: return view.U32(offset, ByteOrder::BigEndian).has_value();
            default: return view.U64(offset, ByteOrder::BigEndian).has_value();
            }
        };
        EXPECT_TRUE(read(row.lastFittingOffset));
        EXPECT_FALSE(read(row.lastFittingOffset + 1));
        // At the largest offset, offset + width wraps round: with width 2 the sum is 1, which a
        // plain comparison with the size would accept.
        EXPECT_FALSE(read(~std::uint64_t{0}));
    }
}

TEST(ByteViewTest, SlicesAndTailsStayInside) {
    std::vector<std::uint8_t> bytes = {1, 2, 3, 4};
    const ByteView view{bytes.data(), bytes.size()};
    // Fatal on failure, because the next line dereferences the result.
    ASSERT_TRUE(view.Slice(1, 3));
    EXPECT_EQ(view.Slice(1, 3)->size(), 3u);
    EXPECT_FALSE(view.Slice(1, 4));
    EXPECT_FALSE(view.Slice(~std::uint64_t{0}, 2));
    EXPECT_EQ(view.From(3).size(), 1u);
    EXPECT_EQ(view.From(3).U8(0), 4);
    // Unlike Slice, From answers a start at or past the end with an empty view.
    EXPECT_EQ(view.From(4).size(), 0u);
    EXPECT_EQ(view.From(100).size(), 0u);
}

TEST(ByteViewTest, WritesOnlyInside) {
    std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 0xEE};
    // The view leaves out the fifth byte, so a stray write at offset 4 would show as a changed
    // 0xEE.
    const ByteView view{bytes.data(), 4};
    EXPECT_TRUE(view.Write8(3, 9));
    EXPECT_FALSE(view.Write8(4, 9));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3, 9, 0xEE}));
}

TEST(ByteViewTest, StartsWithNeedsTheWholePrefix) {
    std::vector<std::uint8_t> bytes = {'E', 'x', 'i'};
    const ByteView view{bytes.data(), bytes.size()};
    EXPECT_TRUE(view.StartsWith("Ex"));
    EXPECT_TRUE(view.StartsWith("Exi"));
    // All three bytes match here; only the missing fourth makes it fail.
    EXPECT_FALSE(view.StartsWith("Exif"));
    EXPECT_FALSE(view.StartsWith("Ey"));
}

}  // namespace
}  // namespace tolvane
