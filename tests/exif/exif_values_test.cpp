/*
 * Checks how the value bytes of one directory entry become a number in the parsed record. Each
 * case builds an ExifBlock with a single entry in directory 0, runs it through ParsedBlock and
 * compares one field: subjectDistance for the float conversions, exposureProgram for the
 * whole-number ones. The field is preset to a number that no row expects (99 or 77), so an entry
 * that the reader skips fails the comparison, even in rows that expect 0.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "exif_test_support.h"

namespace tolvane::fixture {
namespace {

constexpr std::uint16_t kSubjectDistance = 0x9206;
constexpr std::uint16_t kExposureProgram = 0x8822;

struct FormatRow {
    std::string name;
    std::uint16_t format;
    std::uint32_t components;
    std::function<Bytes(const ExifBlock&)> value;  // in the block's byte order
    double expected;
};

// The casts keep the two's complement bits, so -3 is stored as 0xFFFFFFFD. The result has 8 bytes
// and therefore goes behind the directory, with its offset in the entry.
Bytes Pair(const ExifBlock& block, std::int32_t first, std::int32_t second) {
    Bytes out = block.U32(static_cast<std::uint32_t>(first));
    Append(out, block.U32(static_cast<std::uint32_t>(second)));
    return out;
}

// The values are picked so that a wrong reading shows: 0xABCD read in the other byte order gives
// 0xCDAB, and 0xFE read as unsigned gives 254 instead of -2.
std::vector<FormatRow> FormatRows() {
    return {
        {"Byte", 1, 1, [](const ExifBlock&) { return Bytes{200}; }, 200},
        {"Ascii", 2, 2,
         [](const ExifBlock&) {
             // The digit is text and is not converted: the expected number is 0, neither 7 nor the
             // character code.
             return Bytes{'7', 0};
         },
         0},
        {"Short", 3, 1, [](const ExifBlock& b) { return b.U16(0xABCD); }, 0xABCD},
        {"Long", 4, 1, [](const ExifBlock& b) { return b.U32(0x030201); }, 0x030201},
        {"Rational", 5, 1, [](const ExifBlock& b) { return Pair(b, 72, 1); }, 72},
        {"RationalHalvesAreSigned", 5, 1, [](const ExifBlock& b) { return Pair(b, -3, 2); }, -1.5},
        {"RationalZeroDivisor", 5, 1, [](const ExifBlock& b) { return Pair(b, 10, 0); }, 0},
        {"SignedByte", 6, 1, [](const ExifBlock&) { return Bytes{0xFE}; }, -2},
        {"Undefined", 7, 1, [](const ExifBlock&) { return Bytes{9}; }, 0},
        {"SignedShort", 8, 1, [](const ExifBlock& b) { return b.U16(0xFFFE); }, -2},
        {"SignedShortPositive", 8, 1, [](const ExifBlock& b) { return b.U16(0x1234); }, 0x1234},
        {"SignedLong", 9, 1,
         [](const ExifBlock& b) { return b.U32(static_cast<std::uint32_t>(-100000)); }, -100000},
        {"SignedRational", 10, 1, [](const ExifBlock& b) { return Pair(b, 7, -2); }, -3.5},
        {"Float", 11, 1,
         [](const ExifBlock& b) { return b.U32(std::bit_cast<std::uint32_t>(3.25f)); }, 3.25},
        {"Double", 12, 1,
         [](const ExifBlock& b) { return b.U64(std::bit_cast<std::uint64_t>(-1234.5)); }, -1234.5},
    };
}

class FormatTest : public ::testing::TestWithParam<std::tuple<FormatRow, Order>> {};

// Each format converts its first component in the block's byte order; the
// values of 8 bytes lie at an offset, the others in the entry.
TEST_P(FormatTest, ConvertsTheFirstComponent) {
    const auto& [row, order] = GetParam();
    ExifBlock block(order);
    block.Entry(0, kSubjectDistance, row.format, row.components, row.value(block));
    ExifRecord before{};
    before.subjectDistance = 99;
    const ParsedBlock parsed(block, before);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // Exact comparison works because both sides are floats and the expected values fit a float
    // without rounding, such as 197121 for Long.
    EXPECT_EQ(parsed.record.subjectDistance, static_cast<float>(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest,
                         ::testing::Combine(::testing::ValuesIn(FormatRows()),
                                            ::testing::Values(Order::Little, Order::Big)),
                         [](const auto& info) {
                             // Gives names such as Byte_II. GoogleTest takes letters, digits and
                             // underscores here and needs each name to be unique.
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) == Order::Little ? "_II" : "_MM");
                         });

// Whole numbers truncate toward zero and keep the low 32 bits; values no
// 64-bit number holds give 0.
TEST(WholeNumberTest, TruncatesAndKeepsLowBits) {
    struct Row {
        const char* name;
        std::uint16_t format;
        double value;  // stored as a DOUBLE unless the format is LONG
        std::int32_t expected;
    };
    // 4294967295 has all 32 bits set, which is -1 when read as signed. 4294967296 + 5 loses its
    // bit 32, and 5 is left.
    const Row rows[] = {
        {"LongMaximum", 4, 4294967295.0, -1},
        {"PositiveFraction", 12, 3.99, 3},
        {"NegativeFraction", 12, -3.99, -3},
        {"AboveThirtyTwoBits", 12, 4294967296.0 + 5, 5},
        {"NotANumber", 12, std::numeric_limits<double>::quiet_NaN(), 0},
        {"Infinite", 12, std::numeric_limits<double>::infinity(), 0},
        {"BeyondSixtyFourBits", 12, 1e300, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExifBlock block(Order::Big);
        if (row.format == 4) {
            // The cast from double is defined only for values that fit 32 unsigned bits, so a LONG
            // row must stay within that range.
            block.Long(0, kExposureProgram, static_cast<std::uint32_t>(row.value));
        } else {
            block.Entry(0, kExposureProgram, 12, 1,
                        block.U64(std::bit_cast<std::uint64_t>(row.value)));
        }
        ExifRecord before{};
        before.exposureProgram = 77;
        const ParsedBlock parsed(block, before);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.record.exposureProgram, row.expected);
    }
}

}  // namespace
}  // namespace tolvane::fixture
