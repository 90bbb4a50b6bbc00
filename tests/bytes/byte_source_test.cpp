#include "bytes/byte_source.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include "bytes/block_in_hand.h"
#include "bytes/extent_source.h"
#include "bytes/held_source.h"
#include "bytes/source_cursor.h"
#include "support/counting_source.h"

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

// A run longer than the block in hand costs one read, which also brings the
// next block into hand: a JPEG head whose EXIF segment passes the first
// block is read in two reads.
TEST(SourceCursor, RunPastTheBlockTakesTheNextBlockInTheSameRead) {
    const auto file = Counting(3 * SourceCursor::kBlockSize + 100);
    MemorySource memory(file.data(), file.size());
    test::CountingSource counted(memory);
    SourceCursor cursor(counted, 0);
    EXPECT_EQ(cursor.Byte(), 0);
    std::vector<std::uint8_t> segment(SourceCursor::kBlockSize + 999);
    ASSERT_TRUE(cursor.Take(segment));
    EXPECT_EQ(segment.back(), static_cast<std::uint8_t>(segment.size()));
    std::vector<std::uint8_t> next(SourceCursor::kBlockSize - 1);
    ASSERT_TRUE(cursor.Take(next));
    EXPECT_EQ(next.front(), static_cast<std::uint8_t>(segment.size() + 1));
    EXPECT_EQ(counted.Reads(), 2u);
    EXPECT_EQ(counted.Bytes(), 2 * SourceCursor::kBlockSize + 1000);
}

// One read into two buffers, from memory, from a file and through a budget:
// the first filled first, the second with the bytes after it, both cut at
// the end of the source or the budget.
TEST(ByteSources, ReadIntoTwoBuffersFollowsTheFirstWithTheSecond) {
    const auto file = Counting(100);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stored(std::tmpfile(), &std::fclose);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(write(fileno(stored.get()), file.data(), file.size()),
              static_cast<ssize_t>(file.size()));
    struct Case {
        std::uint64_t offset;
        std::size_t first, second;
        std::uint64_t budget;
        std::size_t count;
    };
    for (const Case c : {Case{10, 5, 7, 100, 12}, Case{90, 6, 8, 100, 10}, Case{96, 6, 8, 100, 4},
                         Case{100, 1, 1, 100, 0}, Case{0, 5, 7, 9, 9}, Case{0, 5, 7, 3, 3}}) {
        SCOPED_TRACE(testing::Message()
                     << c.offset << " " << c.first << "+" << c.second << " budget " << c.budget);
        MemorySource memory(file.data(), file.size());
        FileSource disk(fileno(stored.get()), file.size());
        MemorySource behindBudget(file.data(), file.size());
        BoundedReader bounded(behindBudget, c.budget);
        for (ByteSource* source :
             {static_cast<ByteSource*>(&memory), static_cast<ByteSource*>(&disk),
              static_cast<ByteSource*>(&bounded)}) {
            if (source != &bounded && c.budget < file.size()) continue;
            std::vector<std::uint8_t> first(c.first, 0xEE), second(c.second, 0xEE);
            const SourceRead got = source->ReadAtInTwo(c.offset, first, second);
            EXPECT_EQ(got.count, c.count);
            EXPECT_EQ(got.error, ByteError::None);
            for (std::size_t i = 0; i < c.first + c.second; ++i) {
                const std::uint8_t byte = i < c.first ? first[i] : second[i - c.first];
                EXPECT_EQ(byte, i < c.count ? static_cast<std::uint8_t>(c.offset + i) : 0xEE) << i;
            }
        }
        if (c.budget < file.size()) {
            EXPECT_EQ(bounded.BytesRead(), c.count);
        }
    }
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

// Bytes in hand are served from memory; a read that runs past them takes
// the rest from the source in one read, and one beside them reads as usual.
TEST(HeldSource, ServesTheBytesInHandAndReadsOnlyTheRest) {
    const auto file = Counting(200);
    MemorySource memory(file.data(), file.size());
    test::CountingSource counting(memory);
    const std::vector<std::uint8_t> held(file.begin() + 40, file.begin() + 60);
    HeldSource source(counting, 40, held);
    struct Row {
        std::uint64_t offset;
        std::size_t length;
        std::uint64_t reads;
        std::uint64_t bytesFromSource;
    };
    const Row rows[] = {{40, 20, 0, 0},  {45, 10, 0, 0}, {50, 30, 1, 20},
                        {10, 10, 1, 10}, {60, 5, 1, 5},  {30, 20, 1, 20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        const std::uint64_t reads = counting.Reads();
        const std::uint64_t bytes = counting.Bytes();
        std::vector<std::uint8_t> got(row.length);
        const SourceRead read = source.ReadAt(row.offset, got);
        EXPECT_EQ(read.count, row.length);
        EXPECT_EQ(got, std::vector<std::uint8_t>(file.begin() + row.offset,
                                                 file.begin() + row.offset + row.length));
        EXPECT_EQ(counting.Reads() - reads, row.reads);
        EXPECT_EQ(counting.Bytes() - bytes, row.bytesFromSource);
    }
}

// Headers close after the block in hand come with a whole block; one far
// past it (after a long chunk) with a step's worth only; one in hand costs
// no read.
TEST(BlockInHand, ReadsABlockNearAndAStepFar) {
    const auto file = Counting(100000);
    MemorySource memory(file.data(), file.size());
    test::CountingSource counting(memory);
    BoundedReader reader(counting, 65536);
    BlockInHand hand(reader);
    struct Row {
        std::uint64_t at;
        std::uint64_t reads;
        std::uint64_t bytes;  // read from the file by this step
    };
    const Row rows[] = {
        {8, 1, BlockInHand::kBlockSize},                                  // the first: a block
        {500, 0, 0},                                                      // in hand
        {8 + BlockInHand::kBlockSize + 100, 1, BlockInHand::kBlockSize},  // near: a block
        {50000, 1, BlockInHand::kStepSize},                               // far: a step
        {50000 + BlockInHand::kStepSize - 8, 0, 0},                       // in the step
        {99996, 0, 0},  // the file ends first: nothing
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.at);
        const std::uint64_t reads = counting.Reads();
        const std::uint64_t bytes = counting.Bytes();
        const auto header = hand.Bytes(row.at, 8);
        EXPECT_EQ(header.has_value(), row.at + 8 <= file.size());
        if (header) {
            EXPECT_EQ(*header->U8(0), static_cast<std::uint8_t>(row.at));
        }
        EXPECT_EQ(counting.Reads() - reads, row.reads);
        EXPECT_EQ(counting.Bytes() - bytes, row.bytes);
    }
}

}  // namespace
}  // namespace tolvane
