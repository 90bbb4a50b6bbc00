#include "bytes/byte_source.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "bytes/extent_source.h"
#include "bytes/source_cursor.h"

namespace tolvane {
namespace {

std::vector<std::uint8_t> Counting(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

// Pieces of a file read as one: a read that spans pieces takes each in
// turn, and one past the last gives what was there.
TEST(ExtentSource, ReadsAcrossPiecesInTheirOrder) {
    const auto file = Counting(100);
    MemorySource memory(file.data(), file.size());
    ExtentSource pieces(memory, {{50, 4}, {10, 3}, {98, 10}});
    EXPECT_EQ(pieces.Size(), 17u);
    std::vector<std::uint8_t> got(9, 0xEE);
    const SourceRead read = pieces.ReadAt(2, got);
    // 52 53 | 10 11 12 | 98 99, then the file ends inside the last piece.
    EXPECT_EQ(read.count, 7u);
    EXPECT_EQ(read.error, ByteError::None);
    EXPECT_EQ(got, (std::vector<std::uint8_t>{52, 53, 10, 11, 12, 98, 99, 0xEE, 0xEE}));
}

// As a source, the budgeted reader reads short at its budget and counts
// what it gave; a read past the file gives nothing.
TEST(BoundedReader, AsASourceStopsAtTheBudget) {
    const auto file = Counting(100);
    MemorySource memory(file.data(), file.size());
    BoundedReader reader(memory, 10);
    std::vector<std::uint8_t> got(8);
    EXPECT_EQ(reader.ReadAt(90, got).count, 8u);
    EXPECT_EQ(reader.ReadAt(0, got).count, 2u);
    EXPECT_EQ(reader.ReadAt(0, got).count, 0u);
    EXPECT_EQ(reader.BytesRead(), 10u);
    EXPECT_EQ(reader.BudgetLeft(), 0u);
    EXPECT_EQ(reader.Read(0, 1), std::nullopt);
}

// Bytes and runs of bytes come in order across block boundaries, a long run
// straight from the source; the end of the source ends them.
TEST(SourceCursor, ReadsFrontToBackAcrossBlocks) {
    const auto file = Counting(3 * SourceCursor::kBlockSize + 5);
    MemorySource memory(file.data(), file.size());
    SourceCursor cursor(memory, 3);
    EXPECT_EQ(cursor.Byte(), 3);
    std::vector<std::uint8_t> run(SourceCursor::kBlockSize - 2);
    ASSERT_TRUE(cursor.Take(run));
    EXPECT_EQ(run.front(), 4);
    EXPECT_EQ(run.back(), static_cast<std::uint8_t>(4 + run.size() - 1));
    std::vector<std::uint8_t> longRun(2 * SourceCursor::kBlockSize);
    ASSERT_TRUE(cursor.Take(longRun));
    EXPECT_EQ(longRun.front(), static_cast<std::uint8_t>(SourceCursor::kBlockSize + 2));
    std::vector<std::uint8_t> rest(3);
    ASSERT_TRUE(cursor.Take(rest));
    EXPECT_EQ(rest.back(), static_cast<std::uint8_t>(file.size() - 1));
    EXPECT_EQ(cursor.Byte(), std::nullopt);
    EXPECT_FALSE(cursor.Take(rest));
}

// A read of no bytes, into a span with no storage, gives nothing and moves
// nothing (the sanitizer build catches a copy handed a null buffer).
TEST(ByteSources, ReadOfNoBytesGivesNothing) {
    const auto file = Counting(10);
    MemorySource memory(file.data(), file.size());
    EXPECT_EQ(memory.ReadAt(2, std::span<std::uint8_t>()).count, 0u);
    SourceCursor cursor(memory, 2);
    EXPECT_TRUE(cursor.Take(std::span<std::uint8_t>()));
    EXPECT_EQ(cursor.Byte(), 2);
}

}  // namespace
}  // namespace tolvane
