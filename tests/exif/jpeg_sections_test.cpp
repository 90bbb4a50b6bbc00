/*
 * Exercises ReadJpegSections on files built in memory with JpegFile, from the first two bytes up
 * to the start of scan. Most tests go through SectionRun, which makes one call and then exposes
 * the record, the kept sections, the error text and anything printed. The cases cover the marker
 * and length syntax, the limits on slots and head size, and what frame, comment and Exif segments
 * leave in the record. Several results depend on the order of segments in the file, because the
 * record is filled while the segments are being read. The last tests pin down who owns the record
 * and the thumbnail bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bytes/source_cursor.h"
#include "exif/exif_tags.h"
#include "exif/reader_problems.h"
#include "exif_test_support.h"
#include "support/counting_source.h"

namespace tolvane::fixture {
namespace {

// One ReadJpegSections call over bytes in memory, with what it wrote to
// standard error and standard output: the reader gives every problem as a
// value and writes to neither. The reader stays alive for inspection.
struct SectionRun {
    // The reader keeps the address of record, so a run must stay where it was built and must not
    // be moved.
    explicit SectionRun(const Bytes& bytes, const ExifRecord& initial = ExifRecord{})
        : record(initial), reader(std::make_unique<CExifReader>(&record)) {
        // The stream ends with this constructor, while tests look at the sections afterwards; they
        // rely on the reader holding the segment bytes itself.
        MemoryStream stream(bytes);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ok = reader->ReadJpegSections(stream.get());
        // Each Get call also ends its capture, so both must run before the next SectionRun starts
        // capturing again. The two texts are joined so that one comparison with "" covers both
        // streams.
        output = testing::internal::GetCapturedStderr();
        output += testing::internal::GetCapturedStdout();
        error = reader->LastError();
    }

    // Declared before reader on purpose: members are destroyed in reverse order, and the reader
    // still writes to the record when it goes, to take the thumbnail pointer out.
    ExifRecord record;
    std::unique_ptr<CExifReader> reader;
    bool ok = false;
    std::string output;
    std::string error;
};

// The fields in which two records differ, compared one by one: the padding
// between fields holds nothing and need not be zero.
std::vector<std::string> DifferingFields(const ExifRecord& a, const ExifRecord& b) {
    // A field added to ExifRecord has to be added below too, or a difference in it goes unnoticed.
    std::vector<std::string> names;
    // The parameters are references to arrays, so sizeof gives the full array size; taken by value
    // they would decay to pointers. Bytes after the terminating zero are compared as well.
    const auto text = [&names](const char* name, const auto& x, const auto& y) {
        if (std::memcmp(x, y, sizeof x) != 0) names.push_back(name);
    };
    // The thumbnail goes through here as a pointer, so its address is compared and not the bytes
    // it points to.
    const auto value = [&names](const char* name, auto x, auto y) {
        if (x != y) names.push_back(name);
    };
    text("exifVersion", a.exifVersion, b.exifVersion);
    text("cameraMake", a.cameraMake, b.cameraMake);
    text("cameraModel", a.cameraModel, b.cameraModel);
    text("shotDateTime", a.shotDateTime, b.shotDateTime);
    value("height", a.height, b.height);
    value("width", a.width, b.width);
    value("orientation", a.orientation, b.orientation);
    value("isColor", a.isColor, b.isColor);
    value("process", a.process, b.process);
    value("flashFired", a.flashFired, b.flashFired);
    value("focalLength", a.focalLength, b.focalLength);
    value("exposureTime", a.exposureTime, b.exposureTime);
    value("fNumber", a.fNumber, b.fNumber);
    value("subjectDistance", a.subjectDistance, b.subjectDistance);
    value("sensorWidth", a.sensorWidth, b.sensorWidth);
    value("exposureBias", a.exposureBias, b.exposureBias);
    value("lightSource", a.lightSource, b.lightSource);
    value("meteringMode", a.meteringMode, b.meteringMode);
    value("exposureProgram", a.exposureProgram, b.exposureProgram);
    value("isoSpeed", a.isoSpeed, b.isoSpeed);
    value("compressedBitsPerPixel", a.compressedBitsPerPixel, b.compressedBitsPerPixel);
    value("focalPlaneXRes", a.focalPlaneXRes, b.focalPlaneXRes);
    value("focalPlaneYRes", a.focalPlaneYRes, b.focalPlaneYRes);
    value("focalPlaneUnit", a.focalPlaneUnit, b.focalPlaneUnit);
    value("xResolution", a.xResolution, b.xResolution);
    value("yResolution", a.yResolution, b.yResolution);
    value("resolutionUnit", a.resolutionUnit, b.resolutionUnit);
    value("brightness", a.brightness, b.brightness);
    text("comment", a.comment, b.comment);
    value("thumbnail", a.thumbnail, b.thumbnail);
    value("thumbnailSize", a.thumbnailSize, b.thumbnailSize);
    value("hasExif", a.hasExif, b.hasExif);
    return names;
}

// A date of 19 characters takes 20 bytes with its zero, so it lies behind the directory and the
// reader has to follow an offset to get it.
ExifBlock DatedBlock(const char* date) {
    ExifBlock block;
    block.Ascii(0, kTagDateTimeOriginal, date);
    return block;
}

TEST(JpegSectionsTest, FilesNotBeginningWithStartOfImageAreRefusedSilently) {
    const Bytes rows[] = {
        {},
        {0xFF},
        {0xFF, 0xD9, 0xFF, 0xDA},
        {0xD8, 0xFF},
        {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A},
    };
    for (const Bytes& bytes : rows) {
        SCOPED_TRACE(bytes.size());
        const SectionRun run(bytes);
        // The return value is the only sign of refusal here: the error text stays empty and no
        // section is counted.
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.error, "");
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.reader->SectionCount(), 0);
    }
}

TEST(JpegSectionsTest, UpToSixFillBytesBeforeAMarker) {
    struct Row {
        const char* name;
        // The count in a row's name includes the 0xFF that Segment writes, so "Six" adds 5 bytes
        // and "Seven" adds 6.
        Bytes fill;  // before the 0xFF that Segment writes
        bool ok;
        JpegHeadProblem problem;
    };
    const Row rows[] = {
        {"One", {}, true, JpegHeadProblem::None},
        {"Six", Bytes(5, 0xFF), true, JpegHeadProblem::None},
        {"Seven", Bytes(6, 0xFF), false, JpegHeadProblem::TooMuchPadding},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes file =
            JpegFile().StartOfImage().Raw(row.fill).QuantizationTable().StartOfScan().bytes();
        const SectionRun run(file);
        EXPECT_EQ(run.ok, row.ok);
        // Too much padding is reported through HeadProblem and leaves LastError empty, so a caller
        // that checks only the error text would miss the reason.
        EXPECT_EQ(run.reader->HeadProblem(), row.problem);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.error, "");
    }
}

TEST(JpegSectionsTest, MarkerCodeWithoutFillByteIsAMarker) {
    // The marker code 0xDB follows the start of image directly. Its length of 4 counts the two
    // length bytes and the two 7s.
    const Bytes file =
        JpegFile().StartOfImage().Raw({0xDB, 0x00, 0x04, 7, 7}).StartOfScan().bytes();
    const SectionRun run(file);
    EXPECT_TRUE(run.ok);
    // The start of scan takes a slot like any kept segment, which is why counts in these tests are
    // one higher than the segments before it.
    ASSERT_EQ(run.reader->SectionCount(), 2);
    EXPECT_EQ(run.reader->Section(0).type, 0xDB);
    EXPECT_EQ(run.reader->Section(0).size, 4);
    EXPECT_EQ(run.reader->Section(1).type, 0xDA);
}

TEST(JpegSectionsTest, SegmentsAreKeptWholeWithTheirLengthBytes) {
    const Bytes file =
        JpegFile().StartOfImage().Segment(0xE2, {'I', 'C', 'C'}).StartOfScan().bytes();
    const SectionRun run(file);
    ASSERT_TRUE(run.ok);
    const JpegSection& kept = run.reader->Section(0);
    EXPECT_EQ(kept.type, 0xE2);
    // The size is the stored length, 2 + 3, and the data begins at the length bytes, not at the
    // marker. This has to hold before five bytes are read from the buffer below.
    ASSERT_EQ(kept.size, 5);
    EXPECT_EQ(Bytes(kept.data.get(), kept.data.get() + 5), (Bytes{0x00, 0x05, 'I', 'C', 'C'}));
}

TEST(JpegSectionsTest, BadLengthsAndCutFiles) {
    struct Row {
        const char* name;
        Bytes afterStart;
        const char* error;
    };
    // The text depends on how far reading got. Without a usable length, which must be at least 2
    // to cover its own bytes, it is "invalid marker". With a good length but too few bytes it is
    // "Premature end of file?": 0x10 asks for 14 bytes after the length and finds 3.
    const Row rows[] = {
        {"LengthZero", {0xFF, 0xDB, 0x00, 0x00, 1, 2, 3}, "invalid marker"},
        {"LengthOne", {0xFF, 0xDB, 0x00, 0x01, 1, 2, 3}, "invalid marker"},
        {"EndWhereAMarkerShouldBe", {}, "invalid marker"},
        {"EndAfterTheMarker", {0xFF, 0xDB}, "invalid marker"},
        {"EndAfterTheLengthHighByte", {0xFF, 0xDB, 0x10}, "invalid marker"},
        {"EndInsideTheSegment", {0xFF, 0xDB, 0x00, 0x10, 1, 2, 3}, "Premature end of file?"},
        {"EndRightAfterTheLength", {0xFF, 0xDB, 0x00, 0x03}, "Premature end of file?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SectionRun run(
            JpegFile().StartOfImage().QuantizationTable().Raw(row.afterStart).bytes());
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.error, row.error);
        EXPECT_EQ(run.output, "");
        // The quantization table read before the bad part stays counted; the failing segment is
        // not.
        EXPECT_EQ(run.reader->SectionCount(), 1);
    }
}

TEST(JpegSectionsTest, CutSegmentWaitsInTheNextSlotUntilTheEnd) {
    const SectionRun run(JpegFile().StartOfImage().Raw({0xFF, 0xE2, 0x00, 0x10, 1, 2}).bytes());
    EXPECT_EQ(run.error, "Premature end of file?");
    EXPECT_EQ(run.reader->SectionCount(), 0);
    // The slot one past the count is already filled when the read fails. Its size is the stored
    // length, 0x10, although only two bytes followed the length, so a slot's size says nothing
    // about bytes received unless the slot is counted.
    EXPECT_NE(run.reader->Section(0).data, nullptr);
    EXPECT_EQ(run.reader->Section(0).size, 16);
}

TEST(JpegSectionsTest, ExifReadBeforeAFailureStillCounts) {
    const Bytes file = JpegFile()
                           .StartOfImage()
                           .Exif(DatedBlock("2021:07:04 09:05:33"))
                           .Raw({0xFF, 0xDB, 0x00, 0x40, 1})
                           .bytes();
    // The second segment announces 62 bytes after its length and has one. The Exif segment was
    // parsed as soon as it was read, so the later failure does not undo its fields.
    const SectionRun run(file);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, "Premature end of file?");
    EXPECT_TRUE(run.record.hasExif);
    EXPECT_STREQ(run.record.shotDateTime, "2021:07:04 09:05:33");
}

// Segments of `total` bytes in all (markers and lengths counted), which the
// reader reads and drops.
JpegFile& Filler(JpegFile& file, std::uint64_t total) {
    // Marker and length take 4 bytes, and 65533 bytes of payload give a length of 65535, the most
    // that two bytes hold.
    constexpr std::uint64_t kLargest = 4 + 65533;
    while (total > 0) {
        std::uint64_t size = std::min(total, kLargest);
        // A rest of 1 to 3 bytes could not form a segment, so this one gives up 4 bytes. For a
        // total of 65539 the first segment takes 65533 instead of 65537 and leaves 6 instead of 2.
        if (total - size > 0 && total - size < 4) {
            size -= 4;
        }
        // Needs a size of at least 4, so the total passed in must be 0 or 4 and more; a smaller
        // one would wrap around in the subtraction.
        file.Segment(kApp0, Bytes(size - 4, 0));
        total -= size;
    }
    return file;
}

// The head is read to its budget: an Exif segment that ends there is used,
// one that ends a byte later is not, and reading stops before it.
TEST(JpegSectionsTest, HeadIsReadToItsBudget) {
    constexpr std::uint64_t kLimit = CExifReader::kMostHeadBytes;
    const Bytes exif = DatedBlock("2021:07:04 09:05:33").Payload();
    // The 4 bytes are marker and length. The block takes 8 + 18 + 20 = 46 bytes and the payload
    // 52, so the segment is 56 bytes long.
    const std::uint64_t exifSize = 4 + exif.size();
    struct Row {
        const char* name;
        std::uint64_t exifEnd;
        bool hasExif;
    };
    const Row rows[] = {{"EndsAtTheLimit", kLimit, true}, {"EndsAfterIt", kLimit + 1, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        JpegFile file;
        file.StartOfImage();
        // The 2 is the start of image. Start, filler and Exif segment together then end exactly at
        // exifEnd.
        Filler(file, row.exifEnd - exifSize - 2).Exif(exif).QuantizationTable().StartOfScan();
        ASSERT_GT(file.bytes().size(), kLimit);
        MemorySource memory(file.bytes().data(), file.bytes().size());
        test::CountingSource counting(memory);
        ExifRecord record{};
        CExifReader reader(&record);
        // Both rows fail, the first one too: its Exif segment just fits, but the quantization
        // table after it goes past the limit.
        EXPECT_FALSE(reader.ReadJpegSections(counting));
        EXPECT_EQ(std::string(reader.LastError()), kHeadTooLong);
        EXPECT_EQ(record.hasExif, row.hasExif);
        // The filler segments are dropped and take no slot, so the Exif segment is the only one
        // that can be counted.
        EXPECT_EQ(reader.SectionCount(), row.hasExif ? 1 : 0);
        // Not a segment beyond the budget is read, but for the read-ahead
        // of the block in hand.
        EXPECT_LE(counting.Bytes(), kLimit + SourceCursor::kBlockSize);
    }
}

TEST(JpegSectionsTest, EndOfImageBeforeStartOfScan) {
    const SectionRun run(
        JpegFile().StartOfImage().QuantizationTable().EndOfImage().StartOfScan().bytes());
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.reader->HeadProblem(), JpegHeadProblem::NoImage);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.error, "");
    // The end of image is kept in a slot as well, next to the quantization table.
    EXPECT_EQ(run.reader->SectionCount(), 2);
}

TEST(JpegSectionsTest, ReadingStopsAtTheStartOfScan) {
    const Bytes file = JpegFile().StartOfImage().QuantizationTable().StartOfScan().bytes();
    MemoryStream stream(file);
    CExifReader reader(nullptr);
    ASSERT_TRUE(reader.ReadJpegSections(stream.get()));
    // 2 bytes for the start of image, 4 + 65 for the table and 4 + 6 for the scan header. The
    // entropy-coded bytes behind it do not count.
    EXPECT_EQ(reader.HeadLength(), 2u + 69 + 10);
}

// Twenty slots: nineteen kept segments and the start of scan fit; twenty kept
// segments without it do not.
TEST(JpegSectionsTest, TwentySlots) {
    struct Row {
        int kept;
        bool ok;
        const char* error;
    };
    for (const Row row :
         {Row{18, true, ""}, Row{19, true, ""}, Row{20, false, "Too many sections in jpg file"}}) {
        SCOPED_TRACE(row.kept);
        JpegFile file;
        file.StartOfImage();
        for (int i = 0; i < row.kept; ++i) {
            file.QuantizationTable();
        }
        const SectionRun run(file.StartOfScan().bytes());
        EXPECT_EQ(run.ok, row.ok);
        EXPECT_EQ(run.error, row.error);
        // 18 tables and the scan make 19, and 19 make 20. With 20 tables the scan finds no slot,
        // so the count stays at 20.
        EXPECT_EQ(run.reader->SectionCount(), std::min(row.kept + 1, 20));
    }
}

TEST(JpegSectionsTest, FullTableRefusesAFurtherCall) {
    JpegFile full;
    full.StartOfImage();
    for (int i = 0; i < 20; ++i) {
        full.QuantizationTable();
    }
    // This first call fails too, since the file has no start of scan; it is here to fill the
    // slots.
    SectionRun run(full.bytes());
    ASSERT_EQ(run.reader->SectionCount(), 20);
    std::strcpy(run.record.comment, "unchanged");
    // This file would be read without trouble by a new reader. It is refused because sections stay
    // in the table from one call to the next.
    MemoryStream again(JpegFile().StartOfImage().Comment("new").StartOfScan().bytes());
    EXPECT_FALSE(run.reader->ReadJpegSections(again.get()));
    EXPECT_STREQ(run.reader->LastError(), "Too many sections in jpg file");
    // The comment would be "new" if the reader had stored anything before checking for a free
    // slot.
    EXPECT_STREQ(run.record.comment, "unchanged");
}

TEST(JpegSectionsTest, DiscardedSegmentsAreNotCounted) {
    JpegFile file;
    file.StartOfImage().Comment("first");
    for (int i = 0; i < 25; ++i) {
        file.App0().Segment(0xE1, BytesOf("http://ns.example/xap/1.0/")).Comment("later");
    }
    // The first comment, 18 tables and the scan use exactly 20 slots, so if just one of the 75
    // segments above took a slot, the run would fail.
    for (int i = 0; i < 18; ++i) {
        file.QuantizationTable();
    }
    const SectionRun run(file.StartOfScan().bytes());
    EXPECT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.reader->SectionCount(), 20);
    EXPECT_EQ(run.reader->Section(0).type, 0xFE);
    EXPECT_STREQ(run.record.comment, "first");
    // Runs only if kMaxSections is above 20, and then checks that the slots beyond the twenty were
    // not touched.
    for (int i = 20; i < CExifReader::kMaxSections; ++i) {
        EXPECT_EQ(run.reader->Section(i).data, nullptr);
    }
}

TEST(JpegSectionsTest, StartOfFrameFillsTheFrameFields) {
    for (int marker = 0xC0; marker <= 0xCF; ++marker) {
        SCOPED_TRACE(marker);
        // These three codes lie within the range of the frame markers but stand for other
        // segments: Huffman tables, a reserved code and arithmetic coding conditions. Reading them
        // as frames would put table bytes into height and width.
        const bool isFrame = marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        const SectionRun run(JpegFile()
                                 .StartOfImage()
                                 .Frame(static_cast<std::uint8_t>(marker), 1536, 2048, 3)
                                 .StartOfScan()
                                 .bytes());
        EXPECT_TRUE(run.ok);
        EXPECT_EQ(run.record.height, isFrame ? 1536 : 0);
        EXPECT_EQ(run.record.width, isFrame ? 2048 : 0);
        EXPECT_EQ(run.record.isColor, isFrame ? 1 : 0);
        // The marker code itself is stored as the process, so a progressive frame gives 0xC2.
        EXPECT_EQ(run.record.process, isFrame ? marker : 0);
    }
}

TEST(JpegSectionsTest, LaterFrameOverwritesAndOneComponentIsNotColour) {
    // The frames differ in all four stored fields, so a value left over from the first one would
    // show.
    const SectionRun run(JpegFile()
                             .StartOfImage()
                             .Frame(0xC0, 10, 20, 3)
                             .Frame(0xC2, 480, 640, 1)
                             .StartOfScan()
                             .bytes());
    EXPECT_EQ(run.record.height, 480);
    EXPECT_EQ(run.record.width, 640);
    EXPECT_EQ(run.record.isColor, 0);
    EXPECT_EQ(run.record.process, 0xC2);
}

// A start-of-frame segment too short to hold its fields leaves them alone.
TEST(JpegSectionsTest, ShortStartOfFrameLeavesTheFields) {
    // A frame needs six bytes after its length: precision, two for the height, two for the width
    // and the component count. Sizes 0 to 5 each miss at least the last of them.
    for (std::size_t payload = 0; payload < 6; ++payload) {
        SCOPED_TRACE(payload);
        ExifRecord before{};
        // Four different presets show which field was touched; a height read from the filler would
        // be 0x2222. The run still succeeds, so a short frame is not an error.
        before.height = 1;
        before.width = 2;
        before.isColor = 3;
        before.process = 4;
        const SectionRun run(
            JpegFile().StartOfImage().Segment(0xC0, Bytes(payload, 0x22)).StartOfScan().bytes(),
            before);
        EXPECT_TRUE(run.ok);
        EXPECT_EQ(run.record.height, 1);
        EXPECT_EQ(run.record.width, 2);
        EXPECT_EQ(run.record.isColor, 3);
        EXPECT_EQ(run.record.process, 4);
    }
}

TEST(JpegSectionsTest, CommentRules) {
    struct Row {
        const char* name;
        std::string stored;
        std::string comment;
    };
    using namespace std::string_literals;
    // CR LF becomes LF, a CR on its own becomes '?', and so do other bytes below 0x20 except tab
    // and LF; 0x7F and higher bytes pass. At most 998 characters are stored, because positions 2
    // to 999 of the segment are used and the first two bytes are the length. The check after a CR
    // looks past that limit: after 997 letters, a CR followed by LF is dropped and the LF is not
    // stored, while a CR followed by 'z' becomes '?'. The s suffix keeps embedded zero bytes in
    // the string.
    const Row rows[] = {
        {"ControlBytes", "A\r\nB\t\0"s, "A\nB\t?"},
        {"LoneCarriageReturns", "x\ry\r"s, "x?y?"},
        {"CarriageReturnBeforeCrLf", "\r\r\n"s, "?\n"},
        {"OtherControlBytes", "\x01\x08\x0B\x0C\x0E\x1F\x7F"s, "??????\x7F"},
        {"HighBytesPass", "\xE4\xB8\xAD\xE6\x96\x87"s, "\xE4\xB8\xAD\xE6\x96\x87"},
        {"Empty", ""s, ""},
        {"LongSegmentUsesBytesTwoTo999", std::string(1098, 'k'), std::string(998, 'k')},
        {"CrLfAcrossTheLimit", std::string(997, 'k') + "\r\nzz", std::string(997, 'k')},
        {"CrAtTheLimit", std::string(997, 'k') + "\rz", std::string(997, 'k') + "?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExifRecord before{};
        // A comment already in the caller's record does not count as the first one: the segment
        // replaces it, and an empty segment leaves an empty comment.
        std::strcpy(before.comment, "older");
        const SectionRun run(JpegFile().StartOfImage().Comment(row.stored).StartOfScan().bytes(),
                             before);
        EXPECT_TRUE(run.ok);
        EXPECT_EQ(std::string(run.record.comment), row.comment);
    }
}

TEST(JpegSectionsTest, OnlyTheFirstCommentIsStored) {
    const SectionRun run(
        JpegFile().StartOfImage().Comment("one").Comment("two").StartOfScan().bytes());
    EXPECT_STREQ(run.record.comment, "one");
    // The first comment and the scan; the second comment takes no slot.
    EXPECT_EQ(run.reader->SectionCount(), 2);
}

TEST(JpegSectionsTest, ExifParseClearsAnEarlierComment) {
    ExifBlock withComment;
    // The length is given because the text contains zeros: 8 bytes of character code and 10 of
    // text make 18.
    withComment.Undefined(0, kTagUserComment, BytesOf(std::string("ASCII\0\0\0Exif words", 18)));
    struct Row {
        const char* name;
        JpegFile file;
        const char* comment;
    };
    // An Exif segment empties the comment even if it has none of its own, while a comment segment
    // after it replaces the Exif text. Swapping the two segments therefore changes the result.
    const Row rows[] = {
        {"CommentThenExif",
         JpegFile().StartOfImage().Comment("segment").Exif(DatedBlock("2000:01:01 00:00:00")), ""},
        {"CommentThenExifWithUserComment",
         JpegFile().StartOfImage().Comment("segment").Exif(withComment), "Exif words"},
        {"ExifThenComment", JpegFile().StartOfImage().Exif(withComment).Comment("segment"),
         "segment"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows are const and StartOfScan appends to the object it is called on, so the file is
        // copied first.
        JpegFile file = row.file;
        const SectionRun run(file.StartOfScan().bytes());
        EXPECT_TRUE(run.ok);
        EXPECT_STREQ(run.record.comment, row.comment);
    }
}

TEST(JpegSectionsTest, EachExifSegmentSetsHasExif) {
    ExifBlock failing;
    // The entry with format 0 makes the parse fail. It comes after the date because entries are
    // taken in order, and the date must already be stored by then.
    failing.Ascii(0, kTagDateTimeOriginal, "1999:12:31 23:59:59").Entry(0, kTagFlash, 0, 1, {});
    const ExifBlock sound = DatedBlock("2021:07:04 09:05:33");
    struct Row {
        const char* name;
        JpegFile file;
        bool hasExif;
        const char* date;
    };
    // A later segment overrides the flag of an earlier one in both directions, but fields written
    // before a failure stay. A date in the record is thus no proof that hasExif is set.
    const Row rows[] = {
        {"Sound", JpegFile().StartOfImage().Exif(sound), true, "2021:07:04 09:05:33"},
        {"FailingKeepsItsDate", JpegFile().StartOfImage().Exif(failing), false,
         "1999:12:31 23:59:59"},
        {"SoundThenFailing", JpegFile().StartOfImage().Exif(sound).Exif(failing), false,
         "1999:12:31 23:59:59"},
        {"FailingThenSound", JpegFile().StartOfImage().Exif(failing).Exif(sound), true,
         "2021:07:04 09:05:33"},
        {"HeaderOnly", JpegFile().StartOfImage().Exif(BytesOf("Exif")), false, ""},
        {"ShorterThanExif", JpegFile().StartOfImage().Exif(BytesOf("Exi")), false, ""},
        {"OtherApp1", JpegFile().StartOfImage().Exif(BytesOf("XMP data")), false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        JpegFile file = row.file;
        const SectionRun run(file.StartOfScan().bytes());
        // A failed Exif parse does not fail the whole read, so callers have to look at hasExif and
        // not at this result.
        EXPECT_TRUE(run.ok);
        EXPECT_EQ(run.record.hasExif, row.hasExif);
        EXPECT_STREQ(run.record.shotDateTime, row.date);
    }
}

TEST(JpegSectionsTest, ExifSegmentIsKeptAndOthersAreNot) {
    const SectionRun run(
        JpegFile().StartOfImage().Exif(BytesOf("Exi")).Exif(BytesOf("Exif")).StartOfScan().bytes());
    // "Exi" is dropped, while "Exif" is kept although its two zero bytes are missing. With the
    // scan that makes two sections, and the kept one has 2 + 4 bytes.
    ASSERT_EQ(run.reader->SectionCount(), 2);
    EXPECT_EQ(run.reader->Section(0).type, 0xE1);
    EXPECT_EQ(run.reader->Section(0).size, 6);
    EXPECT_EQ(run.error, "Incorrect Exif header");
}

// The thumbnail points into a kept segment while the reader lives; the
// reader takes it out of a caller's record when it frees the segment.
TEST(JpegSectionsTest, ThumbnailLivesAsLongAsTheReader) {
    ExifBlock block;
    const int data = block.AddData({0xFF, 0xD8, 0xFF, 0xD9});
    block.DataPointer(0, kTagThumbnailOffset, data).Long(0, kTagThumbnailLength, 4);
    // Lives outside the inner block so that it can be examined after the reader is gone.
    ExifRecord record{};
    {
        MemoryStream stream(JpegFile().StartOfImage().Exif(block).StartOfScan().bytes());
        CExifReader reader(&record);
        ASSERT_TRUE(reader.ReadJpegSections(stream.get()));
        const JpegSection& exif = reader.Section(0);
        ASSERT_NE(record.thumbnail, nullptr);
        // Skips the 2 length bytes and the 6 bytes of "Exif" with its zeros, because offsets count
        // from the byte-order mark. The data follows the header of 8 and a directory of 30 bytes,
        // at 38, so the thumbnail starts at byte 46 of the section.
        EXPECT_EQ(record.thumbnail, exif.data.get() + 2 + 6 + block.DataOffset(data));
        EXPECT_EQ(record.thumbnailSize, 4u);
        EXPECT_EQ(record.thumbnail[1], 0xD8);
    }
    EXPECT_EQ(record.thumbnail, nullptr);
    EXPECT_EQ(record.thumbnailSize, 0u);
    // Only the pointer and its size are withdrawn. The flag stays, so a record with hasExif set
    // may have no thumbnail.
    EXPECT_TRUE(record.hasExif);
}

TEST(JpegSectionsTest, ReaderWithoutRecordMakesAZeroFilledOne) {
    ExifRecord zero{};
    CExifReader idle(nullptr);
    // An empty list means that no field differs; on failure the message names the fields that do.
    EXPECT_EQ(DifferingFields(idle.Record(), zero), std::vector<std::string>{});

    MemoryStream stream(
        JpegFile().StartOfImage().Exif(DatedBlock("2010:10:10 10:10:10")).StartOfScan().bytes());
    CExifReader reader(nullptr);
    ASSERT_TRUE(reader.ReadJpegSections(stream.get()));
    EXPECT_TRUE(reader.Record().hasExif);
    EXPECT_STREQ(reader.Record().shotDateTime, "2010:10:10 10:10:10");
}

TEST(JpegSectionsTest, CallersRecordIsNotCleared) {
    ExifRecord record{};
    std::strcpy(record.cameraMake, "kept");
    record.width = 5;
    // Nothing is read here: the constructor alone must leave the record as it is. Callers who
    // reuse a record have to clear old values themselves.
    CExifReader reader(&record);
    EXPECT_STREQ(reader.Record().cameraMake, "kept");
    EXPECT_EQ(&reader.Record(), &record);
    EXPECT_EQ(reader.Record().width, 5);
}

}  // namespace
}  // namespace tolvane::fixture
