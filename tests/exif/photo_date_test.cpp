#include "exif/photo_date.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "bytes/byte_source.h"
#include "support/container_writer.h"
#include "support/counting_source.h"
#include "support/jpeg_file.h"
#include "support/moment_texts.h"
#include "support/photo_writer.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using namespace photo_fixture;
using fixture::Order;
using media_fixture::Box;
using media_fixture::Join;

constexpr const char* kDate = "2021:07:04 09:05:33";

struct PhotoCase {
    const char* name;
    Bytes file;
    std::optional<std::string> date;
};

void PrintTo(const PhotoCase& c, std::ostream* out) { *out << c.name; }

// Reads the file's date, and checks that the reader kept within its budget.
std::optional<std::string> DateOf(const Bytes& file) {
    MemorySource memory(file.data(), file.size());
    test::CountingSource counting(memory);
    auto date = ExifText(ReadPhotoMoment(counting));
    EXPECT_LE(counting.Bytes(), kPhotoReadBudget);
    return date;
}

class PhotoDates : public testing::TestWithParam<PhotoCase> {};

TEST_P(PhotoDates, GiveTheStoredDate) { EXPECT_EQ(DateOf(GetParam().file), GetParam().date); }

template <std::size_t N>
std::vector<PhotoCase> Rows(const PhotoCase (&rows)[N]) {
    return std::vector<PhotoCase>(rows, rows + N);
}

Bytes Cut(Bytes bytes, std::size_t keep) {
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

// The date's value moved past the end of the block: the Exif directory's
// date entry claims an offset beyond the file.
Bytes DateOffsetPastTheEnd() {
    fixture::ExifBlock block;
    const int exif = block.AddDirectory();
    block.Pointer(0, kExifPointerTag, exif);
    block.EntryField(exif, kDateTimeOriginalTag, 2, 20, 0xFFFFFF00);
    return block.Tiff();
}

// The Exif pointer leads back to the first directory, which has no date.
Bytes ExifPointerToItself() {
    fixture::ExifBlock block;
    block.Ascii(0, 0x010F, "Camera");
    block.EntryField(0, kExifPointerTag, 4, 1, 8);
    return block.Tiff();
}

const PhotoCase kTiffRows[] = {
    {"LittleEndian", DatedTiff(kDate), kDate},
    {"BigEndian", DatedTiff(kDate, Order::Big), kDate},
    {"ExifDirectoryBeforeFirst", DatedTiff(kDate, Order::Little, "1999:01:01 00:00:00"), kDate},
    {"FirstDirectoryOnly",
     [] {
         fixture::ExifBlock block;
         block.Ascii(0, kDateTimeOriginalTag, kDate);
         return block.Tiff();
     }(),
     kDate},
    {"OrfRO", WithMagic(DatedTiff(kDate), 0x4F52), kDate},
    {"OrfMMOR", WithMagic(DatedTiff(kDate, Order::Big), 0x4F52), kDate},
    {"OrfRS", WithMagic(DatedTiff(kDate), 0x5352), kDate},
    {"Rw2", WithMagic(DatedTiff(kDate), 0x55), kDate},
    {"OtherMagic", WithMagic(DatedTiff(kDate), 0x2B2B), std::nullopt},
    {"BigTiff", BigTiff(kDate), kDate},
    {"NotARealDate", DatedTiff("2021:13:04 09:05:33"), std::nullopt},
    {"AllSpaces", DatedTiff("                   "), std::nullopt},
    {"DateWithDashes", DatedTiff("2021-07-04 09:05:33"), kDate},
    {"DateWithSlashes", DatedTiff("2021/07/04 09:05:33"), kDate},
    {"DateWithMixedSeparators", DatedTiff("2021-07/04 09:05:33"), std::nullopt},
    {"TimeWithDashes", DatedTiff("2021-07-04 09-05-33"), std::nullopt},
    {"ZeroDateWithDashes", DatedTiff("0000-00-00 00:00:00"), std::nullopt},
    {"BlankDateWithSlashes", DatedTiff("    /  /     :  :  "), std::nullopt},
    {"DateOffsetPastTheEnd", DateOffsetPastTheEnd(), std::nullopt},
    {"ExifPointerToItself", ExifPointerToItself(), std::nullopt},
    {"Truncated", Cut(DatedTiff(kDate), 40), std::nullopt},
    {"HeaderOnly", Cut(DatedTiff(kDate), 8), std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Tiff, PhotoDates, testing::ValuesIn(Rows(kTiffRows)),
                         [](const auto& info) { return std::string(info.param.name); });

Bytes RafWithJpegLength(std::uint32_t length) {
    Bytes raf = RafFile(DatedJpeg(kDate));
    for (int i = 0; i < 4; ++i) raf[88 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    return raf;
}

const PhotoCase kJpegRows[] = {
    {"Raf", RafFile(DatedJpeg(kDate)), kDate},
    {"RafJpegPastTheEnd", RafWithJpegLength(0x7FFFFFFF), std::nullopt},
    {"RafJpegCutShort", RafWithJpegLength(20), std::nullopt},
    {"RafWithoutJpeg", Cut(RafFile(DatedJpeg(kDate)), 92), std::nullopt},
    {"JpegUnderAnotherName", DatedJpeg(kDate), kDate},
    {"JpegDateWithDashes", DatedJpeg("2021-07-04 09:05:33"), kDate},
    {"JpegDateWithSlashes", DatedJpeg("2021/07/04 09:05:33"), kDate},
};
INSTANTIATE_TEST_SUITE_P(RafAndJpeg, PhotoDates, testing::ValuesIn(Rows(kJpegRows)),
                         [](const auto& info) { return std::string(info.param.name); });

HeifPlan Plan(auto&& change) {
    HeifPlan plan;
    change(plan);
    return plan;
}

// A HEIF file whose iloc gives the Exif item an extent longer than the file.
Bytes HeifExtentPastTheEnd() {
    Bytes file = HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) { p.ilocVersion = 0; }));
    // iloc version 0, sizes 4/4/0: ... item 2: id, data reference, extent
    // count, offset, length; the length is the last field of iloc.
    const std::string_view all(reinterpret_cast<const char*>(file.data()), file.size());
    const std::size_t iloc = all.find("iloc");
    const std::size_t size = (std::size_t{file[iloc - 4]} << 24) | (file[iloc - 3] << 16) |
                             (file[iloc - 2] << 8) | file[iloc - 1];
    const std::size_t length = iloc - 4 + size - 4;
    file[length] = 0x7F;
    return file;
}

Bytes HeifSkip(std::uint32_t skip) {
    Bytes file = HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) { p.method = 1; }));
    const std::string_view all(reinterpret_cast<const char*>(file.data()), file.size());
    const std::size_t idat = all.find("idat") + 4;
    for (int i = 0; i < 4; ++i) file[idat + i] = static_cast<std::uint8_t>(skip >> (24 - 8 * i));
    return file;
}

const PhotoCase kHeifRows[] = {
    {"Heic", HeifFile(DatedTiff(kDate)), kDate},
    {"Avif", HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) { p.brand = "avif"; })), kDate},
    {"MetaAfterMdat", HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) { p.metaAfterMdat = true; })),
     kDate},
    {"IlocVersion0", HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) { p.ilocVersion = 0; })),
     kDate},
    {"IlocVersion2", HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) { p.ilocVersion = 2; })),
     kDate},
    {"InfeVersion3", HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) {
                                  p.ilocVersion = 2;
                                  p.infeVersion = 3;
                              })),
     kDate},
    {"EightByteFields", HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) {
                                     p.offsetSize = 8;
                                     p.lengthSize = 8;
                                     p.baseSize = 8;
                                     p.indexSize = 8;
                                 })),
     kDate},
    {"BaseOffset", HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) { p.baseSize = 4; })), kDate},
    {"Idat", HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) { p.method = 1; })), kDate},
    {"IdatVersion2", HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) {
                                  p.method = 1;
                                  p.ilocVersion = 2;
                              })),
     kDate},
    {"ThreeExtents", HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) { p.extents = 3; })), kDate},
    {"ThreeExtentsInIdat", HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) {
                                        p.extents = 3;
                                        p.method = 1;
                                    })),
     kDate},
    {"SkipZero", HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) { p.skip = 0; })), kDate},
    {"SkipPastTheItem", HeifSkip(0xFFFF), std::nullopt},
    {"ExtentPastTheEnd", HeifExtentPastTheEnd(), std::nullopt},
    {"Mp4UnderAHeifName",
     media_fixture::IsoFile(media_fixture::Movie(
         {media_fixture::MovieHeader(0, media_fixture::Since1904(1692109805))})),
     std::nullopt},
    {"Truncated", Cut(HeifFile(DatedTiff(kDate)), 200), std::nullopt},
    {"Cr3", Cr3File(kDate), kDate},
    {"Cr3FirstDirectoryOnly", Cr3File(std::nullopt, kDate), kDate},
    {"Cr3ExifBeforeFirst", Cr3File(kDate, "1999:01:01 00:00:00"), kDate},
    {"Cr3WithoutDate", Cr3File(std::nullopt), std::nullopt},
    {"Cr3Truncated", Cut(Cr3File(kDate), 120), std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Heif, PhotoDates, testing::ValuesIn(Rows(kHeifRows)),
                         [](const auto& info) { return std::string(info.param.name); });

Bytes PngChunkLengthPastTheEnd() {
    Bytes file = PngFile(DatedTiff(kDate), PngExif::EXIf, true);
    file[33] = 0x7F;  // the length of the chunk after IHDR
    return file;
}

const PhotoCase kPngRows[] = {
    {"EXIfAfterImageData", PngFile(DatedTiff(kDate), PngExif::EXIf, true), kDate},
    {"EXIfBeforeImageData", PngFile(DatedTiff(kDate), PngExif::EXIf, false), kDate},
    {"EXIfWithExifHeader", PngFile(DatedTiff(kDate), PngExif::EXIfWithHeader, true), kDate},
    {"TextProfile", PngFile(DatedTiff(kDate), PngExif::TextProfile, true), kDate},
    {"App1Profile", PngFile(DatedTiff(kDate), PngExif::App1Profile, false), kDate},
    {"ZTXtProfile", PngFile(DatedTiff(kDate, Order::Big), PngExif::CompressedProfile, true), kDate},
    {"ITXtProfile", PngFile(DatedTiff(kDate), PngExif::ITextProfile, true), kDate},
    {"CompressedITXtProfile", PngFile(DatedTiff(kDate), PngExif::CompressedITextProfile, true),
     kDate},
    {"ChunkLengthPastTheEnd", PngChunkLengthPastTheEnd(), std::nullopt},
    {"Truncated", Cut(PngFile(DatedTiff(kDate), PngExif::EXIf, true), 100), std::nullopt},
    {"WebpAfterImageData", WebpFile(DatedTiff(kDate)), kDate},
    {"WebpBeforeImageData", WebpFile(DatedTiff(kDate), false), kDate},
    {"WebpWithExifHeader", WebpFile(fixture::ExifBlock::PayloadOf(DatedTiff(kDate))), kDate},
    {"WebpChunkPastRiff",
     [] {
         Bytes file = WebpFile(DatedTiff(kDate));
         file[16] = 0xFF;  // the VP8L chunk's length
         file[17] = 0xFF;
         return file;
     }(),
     std::nullopt},
    {"WebpTruncated", Cut(WebpFile(DatedTiff(kDate)), 60), std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(PngAndWebp, PhotoDates, testing::ValuesIn(Rows(kPngRows)),
                         [](const auto& info) { return std::string(info.param.name); });

// A JPEG file whose Exif segment lies in its first block of 4 KiB, and whose
// head goes on for 10 KB after it.
Bytes JpegWithLongHead() {
    return fixture::JpegFile()
        .StartOfImage()
        .Exif(fixture::ExifBlock::PayloadOf(DatedTiff(kDate)))
        .Segment(fixture::kApp2, Bytes(10000, 0x22))
        .QuantizationTable()
        .StartOfScan()
        .bytes();
}

// What the reader answers when a read fails: a signal that broke one off
// leaves the moment unknown, even after a date was found; a failing read
// keeps a date found before it, and is the answer when none was.
TEST(PhotoReadFailures, GiveTheErrorAsTheAnswer) {
    struct Row {
        const char* name;
        Bytes file;
        std::uint64_t failFrom;
        int number;
        PhotoContent content;
        std::optional<std::string> date;
        Error error;
    };
    const Bytes heic = HeifFile(DatedTiff(kDate));
    const Row rows[] = {
        {"JpegInterruptedAfterItsDate", JpegWithLongHead(), 4096, EINTR, PhotoContent::Jpeg,
         std::nullopt, Error::Of(Error::Kind::Interrupted)},
        {"JpegFailingAfterItsDate", JpegWithLongHead(), 4096, EIO, PhotoContent::Jpeg, kDate, {}},
        {"JpegFailingAtOnce", JpegWithLongHead(), 0, EIO, PhotoContent::Any, std::nullopt,
         Error::System(EIO)},
        {"HeicInterrupted", heic, 100, EINTR, PhotoContent::Any, std::nullopt,
         Error::Of(Error::Kind::Interrupted)},
        {"HeicFailing", heic, 100, EIO, PhotoContent::Any, std::nullopt, Error::System(EIO)},
        {"HeicWhole", heic, heic.size(), EIO, PhotoContent::Any, kDate, {}},
        {"HeicWhereOnlyJpegIsRead", heic, heic.size(), EIO, PhotoContent::Jpeg, std::nullopt,
         Error::Of(Error::Kind::Malformed)},
        {"JpegWithoutExif",
         fixture::JpegFile().StartOfImage().QuantizationTable().StartOfScan().bytes(), 1 << 20, EIO,
         PhotoContent::Jpeg, std::nullopt, Error::Of(Error::Kind::Malformed)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MemorySource memory(row.file.data(), row.file.size());
        test::FailingSource failing(memory, row.failFrom, row.number);
        const OrError<Moment> moment = ReadPhotoMoment(failing, row.content);
        EXPECT_EQ(ExifText(moment), row.date);
        EXPECT_EQ(moment.error, row.error);
    }
}

// Chunk headers come from the block in hand, a HEIF file's meta box in one
// read: a run of small chunks costs a read per KiB, not one per chunk.
TEST(PhotoReads, FewReadsFromTheBlockInHand) {
    Bytes texts;
    for (int i = 0; i < 100; ++i) {
        texts =
            Join({texts, PngChunk("tEXt", media_fixture::Text(std::string_view("Note\0x", 6)))});
    }
    const Bytes png = PngFile(DatedTiff(kDate), PngExif::EXIf, true);
    // The texts after the signature and IHDR (8 + 25 bytes).
    Bytes manyChunks(png.begin(), png.begin() + 33);
    manyChunks = Join({manyChunks, texts, Bytes(png.begin() + 33, png.end())});
    struct Row {
        const char* name;
        Bytes file;
        std::uint64_t mostReads;
    };
    const Row rows[] = {
        {"PngOfSmallChunks", manyChunks, 4},
        {"Heic", HeifFile(DatedTiff(kDate)), 4},
        {"HeicInPieces", HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) { p.extents = 3; })), 6},
        {"Webp", WebpFile(DatedTiff(kDate)), 2},
        {"Tiff", DatedTiff(kDate), 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MemorySource memory(row.file.data(), row.file.size());
        test::CountingSource counting(memory);
        EXPECT_EQ(ExifText(ReadPhotoMoment(counting)), kDate);
        EXPECT_LE(counting.Reads(), row.mostReads);
    }
}

// The chunks after a PNG's image data are read from the file's end at once,
// not a header past each chunk of image data; where that cannot be trusted
// (a chunk longer than the tail read, a wrong CRC) the chunks are walked one
// by one and the date is still found.
TEST(PhotoReads, PngChunksAfterTheImageData) {
    const Bytes png = PngFile(DatedTiff(kDate), PngExif::EXIf, false);
    // The signature and IHDR (8 + 25 bytes), then 70 chunks of image data of
    // 8 KiB as an encoder writes them, the last one shorter.
    const Bytes head(png.begin(), png.begin() + 33);
    Bytes imageData;
    for (int i = 0; i < 70; ++i) imageData = Join({imageData, PngChunk("IDAT", Bytes(8192, 0x55))});
    imageData = Join({imageData, PngChunk("IDAT", Bytes(100, 0x55))});
    const Bytes exif = PngChunk("eXIf", DatedTiff(kDate));
    const Bytes note = PngChunk("tEXt", media_fixture::Text(std::string_view("Note\0x", 6)));
    const Bytes longNote = PngChunk(
        "tEXt", Join({media_fixture::Text(std::string_view("Note\0", 5)), Bytes(40000, 'x')}));
    const Bytes end = PngChunk("IEND", {});
    Bytes wrongChecksum = exif;
    wrongChecksum.back() ^= 0xFF;
    struct Row {
        const char* name;
        Bytes file;
        std::uint64_t mostReads;
    };
    const Row rows[] = {
        {"ExifAfterImageData", Join({head, imageData, note, exif, note, end}), 3},
        {"ExifBeforeImageData", Join({head, note, exif, imageData, end}), 2},
        {"OneChunkOfImageData", Join({head, PngChunk("IDAT", Bytes(100, 0x55)), exif, end}), 2},
        {"TextLongerThanTheTail", Join({head, imageData, exif, longNote, end}), 80},
        {"WrongChecksum", Join({head, imageData, wrongChecksum, end}), 80},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MemorySource memory(row.file.data(), row.file.size());
        test::CountingSource counting(memory);
        EXPECT_EQ(ExifText(ReadPhotoMoment(counting)), kDate);
        EXPECT_LE(counting.Reads(), row.mostReads);
        EXPECT_LE(counting.Bytes(), kPhotoReadBudget);
    }
}

// A WebP of a million empty chunks: the walk gives up within its bounds.
TEST(PhotoBounds, MillionEmptyChunksEndWithinTheBudget) {
    Bytes body = media_fixture::Text("WEBP");
    for (int i = 0; i < 1000000; ++i) body.insert(body.end(), {'J', 'U', 'N', 'K', 0, 0, 0, 0});
    body = Join({body, media_fixture::Chunk("EXIF", DatedTiff(kDate))});
    const Bytes file = media_fixture::Chunk("RIFF", body);
    EXPECT_EQ(DateOf(file), std::nullopt);
}

// A HEIC of 24 KB whose extents take no bytes: the reader steps over them,
// never one by one (which took 12 s of CPU), and finds no date.
TEST(PhotoBounds, ExtentsOfNoBytesCostNoWork) {
    const Bytes file = HeifOfEmptyExtents();
    ASSERT_GT(file.size(), 24000u);
    MemorySource source(file.data(), file.size());
    const OrError<Moment> moment = ReadPhotoMoment(source);
    EXPECT_FALSE(moment.value);
    EXPECT_EQ(moment.error, Error::Of(Error::Kind::Malformed));
}

// A HEIF file whose meta, and the Exif item after it, sit behind 2 GiB of
// image data, given as a hole.
TEST(PhotoBounds, ExifBehindTwoGigabytesCostsOnlyItsBytes) {
    constexpr std::uint64_t kDataSize = std::uint64_t{2} << 30;
    const Bytes small = HeifFile(DatedTiff(kDate), Plan([](HeifPlan& p) {
                                     p.metaAfterMdat = true;
                                     p.method = 1;
                                 }));
    // ftyp, a 64-bit mdat of 2 GiB, then everything after the small file's mdat.
    const std::string_view all(reinterpret_cast<const char*>(small.data()), small.size());
    const std::size_t mdat = all.find("mdat") - 4;
    const std::size_t mdatSize = (std::size_t{small[mdat]} << 24) | (small[mdat + 1] << 16) |
                                 (small[mdat + 2] << 8) | small[mdat + 3];
    Bytes head(small.begin(), small.begin() + mdat);
    media_fixture::PutBigEndian(head, 1, 4);
    media_fixture::PutText(head, "mdat");
    media_fixture::PutBigEndian(head, kDataSize + 16, 8);
    const Bytes tail(small.begin() + mdat + mdatSize, small.end());

    test::TempTree tree;
    const std::string path = tree.Path("long.heic");
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const off_t tailAt = static_cast<off_t>(head.size() + kDataSize);
    ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(ftruncate(fd, tailAt), 0);
    ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), tailAt), static_cast<ssize_t>(tail.size()));
    FileSource file(fd, static_cast<std::uint64_t>(tailAt) + tail.size());
    test::CountingSource counting(file);
    EXPECT_EQ(ExifText(ReadPhotoMoment(counting)), kDate);
    close(fd);
    EXPECT_LE(counting.Bytes(), 4096u);
}

// An EXIF block with a thumbnail as large as real ones, in each container
// that carries it whole: the date costs the directories, not the block.
TEST(PhotoBounds, LargeExifBlocksStayWithinTheBudget) {
    fixture::ExifBlock block;
    const int exif = block.AddDirectory();
    block.Pointer(0, kExifPointerTag, exif);
    block.Ascii(exif, kDateTimeOriginalTag, kDate);
    block.AddData(Bytes(60000, 0x33));
    const Bytes tiff = block.Tiff();
    for (const Bytes& file : {HeifFile(tiff), WebpFile(tiff), PngFile(tiff, PngExif::EXIf, true),
                              HeifFile(tiff, Plan([](HeifPlan& p) { p.method = 1; }))}) {
        MemorySource memory(file.data(), file.size());
        test::CountingSource counting(memory);
        EXPECT_EQ(ExifText(ReadPhotoMoment(counting)), kDate);
        EXPECT_LE(counting.Bytes(), 2048u);
    }
}

}  // namespace
}  // namespace tolvane
