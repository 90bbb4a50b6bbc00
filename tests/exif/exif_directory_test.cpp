/*
 * Builds small Exif blocks in memory, damages or links them in chosen ways, and checks how their
 * directories are walked up to the block's end. A test adds entries to an ExifBlock, turns it into
 * a payload and hands that to ParsedBlock, which exposes the outcome as ok, error and record. Some
 * faults are patched into the finished bytes, so those tests depend on the layout: 6 bytes before
 * the block, 8 header bytes, a 2-byte count, 12 bytes per entry and a 4-byte link. A malformed
 * first directory makes the parse false, while a failing sub-directory leaves just its text.
 */
#include <gtest/gtest.h>

#include <functional>

#include "exif/exif_tags.h"
#include "exif_test_support.h"

namespace tolvane::fixture {
namespace {

// The cut is made on the bare block and the 6 leading bytes are added afterwards. The count must
// not exceed the block's size, or the unsigned subtraction wraps to a huge size.
Bytes WithoutLastBytes(Bytes tiff, std::size_t count) {
    tiff.resize(tiff.size() - count);
    return ExifBlock::PayloadOf(tiff);
}

// Overwrites bytes of a built payload, at an offset inside its block.
void Patch(Bytes& payload, std::size_t tiffOffset, const Bytes& value) {
    // The 6 skips the bytes that stand before the block in a payload. The copy does not grow the
    // payload, so offset plus value length must stay within it.
    std::copy(value.begin(), value.end(),
              payload.begin() + 6 + static_cast<std::ptrdiff_t>(tiffOffset));
}

// The directory table may end exactly at the block's end; a link that the
// end cuts off counts as no next directory.
TEST(ExifDirectoryTest, TableEndingAtTheBlockEndIsReadWithoutItsLink) {
    // One inline entry makes a block of 8 + 2 + 12 + 4 = 26 bytes. Cutting 4 removes the whole
    // link, and cutting 2 leaves half of it, which must not be taken for an offset.
    for (const std::size_t cut : {4u, 2u}) {
        SCOPED_TRACE(cut);
        ExifBlock block;
        block.Short(0, kTagOrientation, 3);
        const ParsedBlock parsed(WithoutLastBytes(block.Tiff(), cut));
        EXPECT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.record.orientation, 3);
        EXPECT_EQ(parsed.error, "");
    }
}

// The count at offset 8 is raised to 2 while the bytes for one entry are there: the table would
// need 8 + 2 + 24 = 34 bytes, and the block has 22.
TEST(ExifDirectoryTest, OneEntryMoreThanTheBlockHoldsIsIllegallySized) {
    ExifBlock block;
    block.Short(0, kTagOrientation, 3);
    Bytes payload = WithoutLastBytes(block.Tiff(), 4);
    Patch(payload, 8, block.U16(2));
    const ParsedBlock parsed(payload);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error, "Illegally sized directory");
    // The table's size is checked before its entries are applied, so even the intact first entry
    // leaves no value.
    EXPECT_EQ(parsed.record.orientation, 0);
}

TEST(ExifDirectoryTest, ValueOffsetsUpToTheBlockEndAreAccepted) {
    struct Row {
        const char* name;
        std::int64_t shift;  // of the value's offset from its true place, 26
        std::uint32_t components;
        bool accepted;
    };
    // The last two rows guard against 32-bit sums. 0xFFFFFFFE + 6 wraps to 4 and 26 + 0xFFFFFFFF
    // wraps to 25, and both would look like places inside the block.
    const Row rows[] = {
        {"EndsAtTheEnd", 0, 6, true},
        {"OneBytePast", 1, 6, false},
        {"OneComponentMore", 0, 7, false},
        {"OffsetWrapsAround", std::int64_t{0xFFFFFFFE} - 26, 6, false},
        {"CountBeyondAnyBlock", 0, 0xFFFFFFFFu, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExifBlock block;
        // The explicit length of 6 keeps the closing zero byte in the data; a plain literal would
        // lose it.
        const int data = block.AddData(BytesOf(std::string_view("Nikon\0", 6)));
        block.DataEntry(0, kTagMake, 2, row.components, data, row.shift);
        // The rows are worked out for this layout: 8 + 2 + 12 + 4 puts the data at 26, and its 6
        // bytes end the block at 32. If the builder placed data elsewhere, the boundary rows would
        // test nothing.
        ASSERT_EQ(block.DataOffset(data), 26u);
        ASSERT_EQ(block.Payload().size(), 6 + 26 + 6u);
        const Bytes payload = block.Payload();
        const ParsedBlock parsed(payload);
        EXPECT_EQ(parsed.ok, row.accepted);
        EXPECT_STREQ(parsed.record.cameraMake, row.accepted ? "Nikon" : "");
        EXPECT_EQ(parsed.error, row.accepted ? "" : "Illegal pointer offset value in EXIF.");
    }
}

TEST(ExifDirectoryTest, IllegalFormatCodeKeepsEarlierFields) {
    // Format codes run from 1 to 12, so 0 and 13 are the nearest illegal ones on either side, and
    // 0xFFFF is the largest a 16-bit field can hold.
    for (const std::uint16_t format : {0, 13, 0xFFFF}) {
        SCOPED_TRACE(format);
        ExifBlock block(Order::Big);
        // Entries stand in the directory in the order of these calls, so the bad one lies between
        // a text that is read and one that is not.
        block.Ascii(0, kTagMake, "Canon")
            .Entry(0, kTagFlash, format, 1, {1})
            .Ascii(0, kTagModel, "Later");
        const ParsedBlock parsed(block);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.error, "Illegal format code in EXIF dir");
        EXPECT_STREQ(parsed.record.cameraMake, "Canon");
        EXPECT_STREQ(parsed.record.cameraModel, "");
    }
}

// A failing sub-directory leaves its text, keeps what it read before, and the
// directory that pointed to it goes on.
TEST(ExifDirectoryTest, FailingSubDirectoryLeavesTheParseTrue) {
    struct Row {
        const char* name;
        // Adds the fault to the directory with index sub, after the entry that the test has
        // already put there.
        std::function<void(ExifBlock&, int sub)> fill;
        const char* error;
    };
    const Row rows[] = {
        {"IllegalFormat", [](ExifBlock& b, int sub) { b.Entry(sub, kTagFlash, 13, 1, {1}); },
         "Illegal format code in EXIF dir"},
        {"ValuePastTheEnd",
         [](ExifBlock& b, int sub) { b.EntryField(sub, kTagMake, 2, 40, 0x7FFF); },
         "Illegal pointer offset value in EXIF."},
        {"InteroperabilityPointerPastTheEnd",
         [](ExifBlock& b, int sub) {
             // EntryField stores the number as the raw 4-byte value field, so a place far outside
             // the block can be given without any data behind it.
             b.EntryField(sub, kTagInteroperabilityPointer, 4, 1, 0x7FFF);
         },
         "Illegal subdirectory link"},
        {"LinkPastTheEnd", [](ExifBlock& b, int sub) { b.LinkField(sub, 0x7FFF); },
         "Illegal subdirectory link"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExifBlock block;
        const int sub = block.AddDirectory();
        // The pointer comes before the model, so "After" is reached only if the first directory
        // carries on once the sub-directory has failed.
        block.Pointer(0, kTagExifPointer, sub).Ascii(0, kTagModel, "After");
        // Added ahead of the faulty part, so the date must survive although its directory fails.
        block.Ascii(sub, kTagDateTimeOriginal, "2020:01:02 03:04:05");
        row.fill(block, sub);
        const ParsedBlock parsed(block);
        EXPECT_TRUE(parsed.ok);
        EXPECT_EQ(parsed.error, row.error);
        EXPECT_STREQ(parsed.record.shotDateTime, "2020:01:02 03:04:05");
        EXPECT_STREQ(parsed.record.cameraModel, "After");
    }
}

// A pointer equal to the block's length still counts as a legal link. The walk starts there, finds
// no room for an entry count and reports the size, not the link.
TEST(ExifDirectoryTest, SubDirectoryAtTheBlockEndIsWalkedAndFails) {
    ExifBlock block;
    // The 0 holds the place of the pointer until the block's final length is known.
    block.EntryField(0, kTagExifPointer, 4, 1, 0).Ascii(0, kTagModel, "After");
    Bytes payload = block.Payload();
    // 8 header bytes, the 2-byte count and then 8 bytes of tag, format and component count lead to
    // the first entry's value field at 18.
    Patch(payload, 8 + 2 + 8, block.U32(static_cast<std::uint32_t>(payload.size() - 6)));
    const ParsedBlock parsed(payload);
    EXPECT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.error, "Illegally sized directory");
    EXPECT_STREQ(parsed.record.cameraModel, "After");
}

// One byte past the block's end; the pointer or link is patched in after the
// block is built.
TEST(ExifDirectoryTest, PointerOrLinkPastTheBlockFailsTheFirstDirectory) {
    for (const bool viaLink : {false, true}) {
        SCOPED_TRACE(viaLink);
        ExifBlock block;
        const int thumbnail = block.AddData(Bytes(16, 0xD8));
        // Both thumbnail entries are sound, as are the two sensor width inputs below, so their
        // missing results can only come from the directory's failure.
        block.DataPointer(0, kTagThumbnailOffset, thumbnail).Long(0, kTagThumbnailLength, 16);
        block.Long(0, kTagPixelXDimension, 100).Rational(0, kTagFocalPlaneXResolution, 10, 1);
        if (!viaLink) {
            block.EntryField(0, kTagExifPointer, 4, 1, 0);
        }
        const std::size_t entries = viaLink ? 4 : 5;
        // With four entries the link lies at 8 + 2 + 48 = 58. With the pointer as fifth entry, its
        // value field lies at 58 + 8 = 66.
        const std::size_t field = viaLink ? 8 + 2 + 12 * entries : 8 + 2 + 12 * 4 + 8;
        Bytes payload = block.Payload();
        // The block's length is the payload's size less 6; one more is the smallest place that is
        // refused as a link.
        Patch(payload, field, block.U32(static_cast<std::uint32_t>(payload.size() - 6 + 1)));
        ExifRecord before{};
        // A preset that the parse would replace if it went on to work out the sensor width.
        before.sensorWidth = 7;
        const ParsedBlock parsed(payload, before);
        // The same fault inside a sub-directory leaves the parse true; here it lies in the first
        // directory itself.
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.error, "Illegal subdirectory link");
        EXPECT_EQ(parsed.record.thumbnail, nullptr);
        EXPECT_EQ(parsed.record.sensorWidth, 7);
    }
}

// The linked directory is walked after the entries of the one that links to it, so its values
// overwrite the earlier 72, 72 and inch unit.
TEST(ExifDirectoryTest, LinkedDirectoryValuesWin) {
    ExifBlock block(Order::Big);
    const int second = block.AddDirectory();
    block.Rational(0, kTagXResolution, 72, 1)
        .Rational(0, kTagYResolution, 72, 1)
        .Short(0, kTagResolutionUnit, 2);
    block.Rational(second, kTagXResolution, 300, 1)
        .Rational(second, kTagYResolution, 150, 1)
        .Short(second, kTagResolutionUnit, 3);
    block.Link(0, second);
    const ParsedBlock parsed(block);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.record.xResolution, 300);
    EXPECT_EQ(parsed.record.yResolution, 150);
    // Unit code 3 stands for centimetres, stored as inches per unit. The cast rounds the expected
    // value to float, without which the exact comparison would fail.
    EXPECT_EQ(parsed.record.resolutionUnit, static_cast<float>(1 / 2.54));
}

// With a count of 0 the link follows directly at 8 + 2 = 10, and it must still be followed.
TEST(ExifDirectoryTest, EmptyDirectoryReadsOnlyItsLink) {
    ExifBlock block;
    const int second = block.AddDirectory();
    block.Ascii(second, kTagMake, "Linked").Link(0, second);
    const ParsedBlock parsed(block);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_STREQ(parsed.record.cameraMake, "Linked");
}

// A directory reached a second time, or too deep in a chain, is a failing
// one: the walk ends and the directory before it goes on.
TEST(ExifDirectoryTest, CyclesAndEndlessChainsEndTheWalk) {
    struct Row {
        const char* name;
        std::function<void(ExifBlock&)> build;
    };
    const Row rows[] = {
        {"FirstLinksToItself", [](ExifBlock& b) { b.Link(0, 0); }},
        {"PointerBackToTheFirst",
         [](ExifBlock& b) {
             const int sub = b.AddDirectory();
             b.Pointer(0, kTagExifPointer, sub).Pointer(sub, kTagInteroperabilityPointer, 0);
         }},
        {"SubDirectoryLinksToItself",
         [](ExifBlock& b) {
             const int sub = b.AddDirectory();
             b.Pointer(0, kTagExifPointer, sub).Link(sub, sub);
         }},
        {"TwoDirectoriesLinkToEachOther",
         [](ExifBlock& b) {
             const int one = b.AddDirectory();
             const int two = b.AddDirectory();
             // The first directory leads to one, one to two, and two back to one, so the repeat
             // shows up only after two links.
             b.Pointer(0, kTagExifPointer, one).Link(one, two).Link(two, one);
         }},
        {"TwoPointersToOneDirectory",
         [](ExifBlock& b) {
             const int sub = b.AddDirectory();
             // There is no cycle here: the first visit has ended when the second pointer is met,
             // yet the second visit is refused as well.
             b.Pointer(0, kTagExifPointer, sub).Pointer(0, kTagExifPointer, sub);
         }},
        {"EndlessChain",
         [](ExifBlock& b) {
             int previous = 0;
             // No directory repeats in this chain, so a check for visited places cannot end it; a
             // limit on depth has to.
             for (int i = 0; i < 200; ++i) {
                 const int next = b.AddDirectory();
                 b.Link(previous, next);
                 previous = next;
             }
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExifBlock block;
        block.Ascii(0, kTagMake, "Loop");
        row.build(block);
        block.Ascii(0, kTagModel, "Done");
        const ParsedBlock parsed(block);
        // Unlike a link past the block's end, a repeated or too deep directory does not make the
        // parse false, even when the first directory holds the link.
        EXPECT_TRUE(parsed.ok);
        EXPECT_EQ(parsed.error, "Illegal subdirectory link");
        EXPECT_STREQ(parsed.record.cameraModel, "Done");
    }
}

// Eight links lead to a ninth directory, which must still be read. Together with the chain of 200
// this brackets the depth limit.
TEST(ExifDirectoryTest, ShortChainsOfLinksAreFollowedToTheEnd) {
    ExifBlock block;
    int previous = 0;
    for (int i = 0; i < 8; ++i) {
        const int next = block.AddDirectory();
        block.Link(previous, next);
        previous = next;
    }
    block.Ascii(previous, kTagMake, "Deep");
    const ParsedBlock parsed(block);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_STREQ(parsed.record.cameraMake, "Deep");
    EXPECT_EQ(parsed.error, "");
}

// Conversions read the full width of their format and text copies read up to
// their limit from the value's place; neither passes the block's end.
TEST(ExifDirectoryTest, ReadsNearTheBlockEndStopThere) {
    struct Row {
        const char* name;
        std::function<void(ExifBlock&)> lastEntry;  // its value bytes are the block's last four
        std::function<void(const ExifRecord&)> check;
    };
    // No components means no value bytes, so the size check passes and the value sits in the
    // 4-byte field. A double or rational is 8 bytes wide and would run 4 past the end, so it gives
    // 0; a long just fits and gives 12.
    const Row rows[] = {
        {"DoubleOfNoComponents",
         [](ExifBlock& b) { b.EntryField(0, kTagSubjectDistance, 12, 0, 0x3FF00000); },
         [](const ExifRecord& r) { EXPECT_EQ(r.subjectDistance, 0); }},
        {"RationalOfNoComponents",
         [](ExifBlock& b) { b.EntryField(0, kTagSubjectDistance, 5, 0, 1); },
         [](const ExifRecord& r) { EXPECT_EQ(r.subjectDistance, 0); }},
        {"LongOfNoComponentsStillFits",
         [](ExifBlock& b) { b.Entry(0, kTagSubjectDistance, 4, 0, b.U32(12)); },
         [](const ExifRecord& r) { EXPECT_EQ(r.subjectDistance, 12); }},
        {"UnterminatedText", [](ExifBlock& b) { b.Entry(0, kTagModel, 2, 4, BytesOf("ABCD")); },
         [](const ExifRecord& r) { EXPECT_STREQ(r.cameraModel, "ABCD"); }},
        {"UserCommentRunsToTheEnd",
         [](ExifBlock& b) { b.Entry(0, kTagUserComment, 7, 4, BytesOf("ASCI")); },
         [](const ExifRecord& r) { EXPECT_STREQ(r.comment, "ASCI"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExifBlock block;
        ExifRecord before{};
        // Differs from the results expected below, so a 0 shows that the field was written and not
        // skipped.
        before.subjectDistance = 5;
        row.lastEntry(block);
        // Dropping the 4-byte link makes the value field of the one entry the end of the block.
        const ParsedBlock parsed(WithoutLastBytes(block.Tiff(), 4), before);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        row.check(parsed.record);
    }
}

// "ASCII" as the block's last bytes: bytes 5 to 9 are not there to look at.
TEST(ExifDirectoryTest, UserCommentAsciiPrefixAtTheBlockEndLeavesTheComment) {
    ExifBlock block;
    // Five bytes do not fit the 4-byte value field, so they go to the data area, which ends the
    // block.
    block.DataEntry(0, kTagUserComment, 7, 5, block.AddData(BytesOf("ASCII")));
    const ParsedBlock parsed(block);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.payload.back(), 'I');
    EXPECT_STREQ(parsed.record.comment, "");
}

// A text whose count holds no zero byte runs on into the bytes after it.
TEST(ExifDirectoryTest, TextWithoutZeroRunsOnIntoFollowingBytes) {
    ExifBlock block;
    block.Entry(0, kTagMake, 2, 4, BytesOf("ABCD")).Short(0, kTagOrientation, 1);
    const ParsedBlock parsed(block);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // The bytes after "ABCD" are the next entry's tag 0x0112 and format 3 in little-endian order:
    // 12 01 03 00. The copy takes three of them and stops at the zero.
    EXPECT_STREQ(parsed.record.cameraMake, "ABCD\x12\x01\x03");
}

}  // namespace
}  // namespace tolvane::fixture
