// Photos as their writers write them: files made by Debian's tools, their
// dates and XMP written by exiftool and read back by it as the oracle.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "bytes/byte_source.h"
#include "cli/process.h"
#include "exif/photo_date.h"
#include "support/counting_source.h"
#include "support/jpeg_file.h"
#include "support/moment_texts.h"
#include "support/photo_writer.h"
#include "support/temp_tree.h"
#include "support/tool_path.h"

namespace tolvane {
namespace {

using test::RunProcess;
using test::ToolPath;

struct ToolFile {
    const char* name;
    std::vector<std::string> command;  // the tool first; IN and OUT stand for the paths
};

// Reads a file whole, with the packet, the way a run reads it.
PhotoRead ReadFile(const std::string& path, PhotoContent content, bool withXmp) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    struct stat status {};
    fstat(fd, &status);
    FileSource source(fd, static_cast<std::uint64_t>(status.st_size));
    PhotoRead read = ReadPhoto(source, content, withXmp);
    close(fd);
    return read;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Every container exiftool writes XMP into: the packet read is the one
// exiftool reads back, byte for byte; it costs nothing when not asked for;
// the EXIF date beside it is read as before.
TEST(XmpPacket, AsExiftoolWritesIt) {
    const std::string exiftool = ToolPath("exiftool");
    const std::string convert = ToolPath("convert");
    if (exiftool.empty() || convert.empty()) GTEST_SKIP() << "exiftool or convert is not installed";
    test::TempTree tree;
    const std::string picture = tree.Path("picture.png");
    ASSERT_EQ(
        RunProcess(convert, {"-size", "64x48", "gradient:red-blue", "PNG24:" + picture}).status, 0);
    const ToolFile files[] = {
        {"photo.jpg", {"convert", "IN", "OUT"}},
        {"photo.png", {"convert", "IN", "OUT"}},
        {"photo.tif", {"convert", "IN", "OUT"}},
        {"big-endian.tiff", {"convert", "IN", "-endian", "MSB", "OUT"}},
        {"photo.webp", {"cwebp", "-quiet", "IN", "-o", "OUT"}},
        {"photo.heic", {"heif-enc", "-q", "50", "-o", "OUT", "IN"}},
        {"photo.avif", {"heif-enc", "-A", "-o", "OUT", "IN"}},
    };
    std::string missing;
    for (const ToolFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string tool = ToolPath(file.command[0]);
        if (tool.empty()) {
            missing += " " + file.command[0];
            continue;
        }
        const std::string out = tree.Path(file.name);
        std::vector<std::string> args;
        for (std::size_t i = 1; i < file.command.size(); ++i)
            args.push_back(file.command[i] == "IN"    ? picture
                           : file.command[i] == "OUT" ? out
                                                      : file.command[i]);
        ASSERT_EQ(RunProcess(tool, args).status, 0);

        // XMP alone: the packet, and no moment.
        ASSERT_EQ(
            RunProcess(exiftool, {"-q", "-overwrite_original",
                                  "-XMP-exif:DateTimeOriginal=2019:06:30 12:34:56+02:00", out})
                .status,
            0);
        const auto packet = RunProcess(exiftool, {"-b", "-XMP", out});
        ASSERT_EQ(packet.status, 0);
        ASSERT_NE(packet.out.find("2019-06-30T12:34:56+02:00"), std::string::npos) << packet.out;
        const PhotoRead read = ReadFile(out, PhotoContent::Any, true);
        EXPECT_EQ(read.xmp, Bytes(packet.out));
        EXPECT_EQ(read.moment.error, Error::Of(Error::Kind::Malformed));
        EXPECT_TRUE(ReadFile(out, PhotoContent::Any, false).xmp.empty());

        // An EXIF date beside it: both.
        ASSERT_EQ(RunProcess(exiftool, {"-q", "-overwrite_original",
                                        "-EXIF:DateTimeOriginal=2021:07:04 09:05:33", out})
                      .status,
                  0);
        const auto after = RunProcess(exiftool, {"-b", "-XMP", out});
        const PhotoRead both = ReadFile(out, PhotoContent::Any, true);
        EXPECT_EQ(ExifText(both.moment), "2021:07:04 09:05:33");
        EXPECT_EQ(both.xmp, Bytes(after.out));
    }
    if (!missing.empty()) GTEST_SKIP() << "files of tools not installed left out:" << missing;
}

// A HEIC of heif-enc's under a ".jpg" name, its date written by exiftool:
// read by its content, it gives that date; read only as JPEG, nothing.
TEST(ContentUnderAJpegName, HeicWrittenByHeifEnc) {
    const std::string exiftool = ToolPath("exiftool");
    const std::string convert = ToolPath("convert");
    const std::string heifEnc = ToolPath("heif-enc");
    if (exiftool.empty() || convert.empty() || heifEnc.empty())
        GTEST_SKIP() << "exiftool, convert or heif-enc is not installed";
    test::TempTree tree;
    const std::string picture = tree.Path("picture.png");
    const std::string heic = tree.Path("photo.heic");
    const std::string jpg = tree.Path("photo.jpg");
    ASSERT_EQ(
        RunProcess(convert, {"-size", "64x48", "gradient:red-blue", "PNG24:" + picture}).status, 0);
    ASSERT_EQ(RunProcess(heifEnc, {"-q", "50", "-o", heic, picture}).status, 0);
    ASSERT_EQ(RunProcess(exiftool, {"-q", "-overwrite_original",
                                    "-DateTimeOriginal=2019:06:30 12:34:56", heic})
                  .status,
              0);
    ASSERT_EQ(rename(heic.c_str(), jpg.c_str()), 0);
    EXPECT_EQ(ExifText(ReadFile(jpg, PhotoContent::JpegFirst, false).moment),
              "2019:06:30 12:34:56");
    EXPECT_EQ(ReadFile(jpg, PhotoContent::Jpeg, false).moment.error,
              Error::Of(Error::Kind::Malformed));
}

// A TIFF file whose first directory holds an entry of an unknown type (69)
// before the Exif pointer, as a real camera's does: exiftool reads the date
// behind the pointer, and so does the reader.
TEST(TiffFile, UnknownFieldTypeBeforeTheExifPointer) {
    const std::string exiftool = ToolPath("exiftool");
    if (exiftool.empty()) GTEST_SKIP() << "exiftool is not installed";
    fixture::ExifBlock block(fixture::Order::Big);
    const int exif = block.AddDirectory();
    block.Ascii(0, 0x010F, "Camera");
    block.Entry(0, 0x4746, 69, 1, block.U32(7));
    block.Pointer(0, photo_fixture::kExifPointerTag, exif);
    block.Ascii(exif, photo_fixture::kDateTimeOriginalTag, "2021:07:04 09:05:33");
    const fixture::Bytes tiff = block.Tiff();
    test::TempTree tree;
    const std::string path = tree.File("camera.tif", std::string(tiff.begin(), tiff.end()));
    const auto oracle = RunProcess(exiftool, {"-s3", "-DateTimeOriginal", path});
    ASSERT_EQ(oracle.status, 0);
    ASSERT_EQ(oracle.out, "2021:07:04 09:05:33\n");
    EXPECT_EQ(ExifText(ReadFile(path, PhotoContent::Any, false).moment), "2021:07:04 09:05:33");
}

// PNGs as ImageMagick and exiftool write them: convert places a dated
// JPEG's eXIf chunk, and its own texts, after the image data (chunks of
// 32 KiB); exiftool moves them before it. The date is found either way, in
// a few reads: the head, the chunks before the image data, the file's end.
TEST(PngReads, AsConvertAndExiftoolPlaceTheChunks) {
    const std::string exiftool = ToolPath("exiftool");
    const std::string convert = ToolPath("convert");
    if (exiftool.empty() || convert.empty()) GTEST_SKIP() << "exiftool or convert is not installed";
    test::TempTree tree;
    const std::string picture = tree.Path("picture.jpg");
    const std::string after = tree.Path("after.png");
    const std::string before = tree.Path("before.png");
    const std::string undated = tree.Path("undated.png");
    const auto run = [](const std::string& tool, const std::vector<std::string>& args) {
        ASSERT_EQ(RunProcess(tool, args).status, 0);
    };
    run(convert, {"-size", "800x600", "-seed", "7", "plasma:fractal", picture});
    run(convert, {picture, "-define", "png:compression-level=1", undated});
    run(exiftool, {"-q", "-overwrite_original", "-DateTimeOriginal=2021:07:04 09:05:33", picture});
    run(convert, {picture, "-define", "png:compression-level=1", after});
    run(exiftool, {"-q", "-q", "-Comment=moved", "-o", before, after});
    struct Row {
        const char* name;
        std::string path;
        std::optional<std::string> date;
        std::uint64_t mostReads;
    };
    const Row rows[] = {
        {"ExifAfterTheImageData", after, "2021:07:04 09:05:33", 3},
        {"ExifBeforeTheImageData", before, "2021:07:04 09:05:33", 3},
        {"TextsAfterTheImageData", undated, std::nullopt, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int fd = open(row.path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct stat status {};
        fstat(fd, &status);
        ASSERT_GT(status.st_size, 200000);
        FileSource file(fd, static_cast<std::uint64_t>(status.st_size));
        test::CountingSource counting(file);
        EXPECT_EQ(ExifText(ReadPhotoMoment(counting)), row.date);
        EXPECT_LE(counting.Reads(), row.mostReads);
        close(fd);
    }
}

// A ".jpg" read only as JPEG gives its packet too, the first of its XMP
// segments.
TEST(XmpPacket, FirstOfAJpegsSegments) {
    const std::string packet = "<x:xmpmeta xmlns:x='adobe:ns:meta/'>made by hand</x:xmpmeta>";
    const auto app1 = [](const std::string& text) {
        fixture::Bytes payload =
            fixture::BytesOf(std::string_view("http://ns.adobe.com/xap/1.0/\0", 29));
        payload.insert(payload.end(), text.begin(), text.end());
        return payload;
    };
    const fixture::Bytes jpeg =
        fixture::JpegFile()
            .StartOfImage()
            .Exif(fixture::ExifBlock::PayloadOf(photo_fixture::DatedTiff("2021:07:04 09:05:33")))
            .Segment(fixture::kApp1, app1(packet))
            .Segment(fixture::kApp1, app1("a second packet"))
            .QuantizationTable()
            .StartOfScan()
            .bytes();
    MemorySource source(jpeg.data(), jpeg.size());
    const PhotoRead read = ReadPhoto(source, PhotoContent::Jpeg, true);
    EXPECT_EQ(ExifText(read.moment), "2021:07:04 09:05:33");
    EXPECT_EQ(read.xmp, Bytes(packet));
}

// PNG's iTXt packet compressed or not, before or after the image data; a
// packet larger than the budget leaves is not taken, and the date after it
// is still found.
TEST(XmpPacket, PngTextChunksAndTheBudget) {
    using photo_fixture::PngChunk;
    using photo_fixture::PngXmpChunk;
    const std::string packet =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'>" + std::string(300, ' ') + "</x:xmpmeta>";
    const fixture::Bytes png = photo_fixture::PngFile(
        photo_fixture::DatedTiff("2021:07:04 09:05:33"), photo_fixture::PngExif::EXIf, true);
    // After the signature and IHDR (8 + 25 bytes).
    const auto withChunk = [&](const fixture::Bytes& chunk) {
        fixture::Bytes file(png.begin(), png.begin() + 33);
        file.insert(file.end(), chunk.begin(), chunk.end());
        file.insert(file.end(), png.begin() + 33, png.end());
        return file;
    };
    struct Row {
        const char* name;
        fixture::Bytes file;
        std::string xmp;
    };
    const Row rows[] = {
        {"Plain", withChunk(PngXmpChunk(packet, false)), packet},
        {"Compressed", withChunk(PngXmpChunk(packet, true)), packet},
        {"LargerThanTheBudget", withChunk(PngXmpChunk(std::string(kPhotoReadBudget, 'x'), false)),
         ""},
        {"OtherKeyword",
         withChunk(
             PngChunk("iTXt", fixture::BytesOf(std::string_view("XML:other\0\0\0\0\0<x/>", 17)))),
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MemorySource source(row.file.data(), row.file.size());
        const PhotoRead read = ReadPhoto(source, PhotoContent::Any, true);
        EXPECT_EQ(ExifText(read.moment), "2021:07:04 09:05:33");
        EXPECT_EQ(read.xmp, Bytes(row.xmp));
    }
}

}  // namespace
}  // namespace tolvane
