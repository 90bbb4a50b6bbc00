// The same EXIF blocks in every container: one walk reads them all, by the
// JPEG rules in a JPEG file (and RAF's embedded one), by one rule of its own
// in every other container.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "bytes/byte_source.h"
#include "exif/photo_date.h"
#include "support/jpeg_file.h"
#include "support/moment_texts.h"
#include "support/photo_writer.h"

namespace tolvane {
namespace {

using namespace photo_fixture;

constexpr const char* kMain = "2019:01:02 03:04:05";
constexpr const char* kExif = "2021:07:04 09:05:33";
constexpr std::uint16_t kFlashTag = 0x9209;

Bytes JpegOf(const Bytes& tiff) {
    return fixture::JpegFile()
        .StartOfImage()
        .App0()
        .Exif(fixture::ExifBlock::PayloadOf(tiff))
        .QuantizationTable()
        .StartOfScan()
        .bytes();
}

struct Container {
    const char* name;
    std::function<Bytes(const Bytes&)> wrap;
    bool jpegRules;
};

const Container kContainers[] = {
    {"Jpeg", JpegOf, true},
    {"Raf", [](const Bytes& tiff) { return RafFile(JpegOf(tiff)); }, true},
    {"Tiff", [](const Bytes& tiff) { return tiff; }, false},
    {"Heic", [](const Bytes& tiff) { return HeifFile(tiff); }, false},
    {"AvifInIdat", [](const Bytes& tiff) { return HeifFile(tiff, {.brand = "avif", .method = 1}); },
     false},
    {"PngEXIf", [](const Bytes& tiff) { return PngFile(tiff, PngExif::EXIf, true); }, false},
    {"PngProfile", [](const Bytes& tiff) { return PngFile(tiff, PngExif::TextProfile, false); },
     false},
    {"Webp", [](const Bytes& tiff) { return WebpFile(tiff); }, false},
    {"Cr3",
     [](const Bytes& tiff) {
         fixture::ExifBlock empty;
         empty.Short(0, 0x8827, 400);
         return Cr3FileOf(tiff, empty.Tiff());
     },
     false},
};

struct BlockRow {
    const char* name;
    std::function<void(fixture::ExifBlock&, int exif)> build;
    std::optional<std::string> byJpegRules;
    std::optional<std::string> byOtherRules;
};

// The first directory (0) holds a Make and the Exif pointer; directory exif
// is the one the pointer leads to.
const BlockRow kBlocks[] = {
    {"DateInExifDirectory",
     [](fixture::ExifBlock& b, int exif) { b.Ascii(exif, kDateTimeOriginalTag, kExif); }, kExif,
     kExif},
    {"DateInFirstDirectory",
     [](fixture::ExifBlock& b, int) { b.Ascii(0, kDateTimeOriginalTag, kMain); }, kMain, kMain},
    // Tags stand in rising order, so the walk meets the first directory's
    // date after it walked the Exif directory at its pointer.
    {"DateInBoth",
     [](fixture::ExifBlock& b, int exif) {
         b.Ascii(exif, kDateTimeOriginalTag, kExif);
         b.Ascii(0, kDateTimeOriginalTag, kMain);
     },
     kMain, kExif},
    {"FirstDirectoryLinkedPastTheBlock",
     [](fixture::ExifBlock& b, int exif) {
         b.Ascii(exif, kDateTimeOriginalTag, kExif);
         b.LinkField(0, 0x7FFFFFF0);
     },
     std::nullopt, kExif},
    {"FirstDirectoryDamagedAfterThePointer",
     [](fixture::ExifBlock& b, int exif) {
         b.Ascii(exif, kDateTimeOriginalTag, kExif);
         b.Entry(0, kFlashTag, 0, 1, {});
     },
     std::nullopt, kExif},
    {"ExifDirectoryDamagedAfterTheDate",
     [](fixture::ExifBlock& b, int exif) {
         b.Ascii(exif, kDateTimeOriginalTag, kExif);
         b.Entry(exif, kFlashTag, 13 + 2, 1, {});
     },
     kExif, kExif},
    {"NoDate", [](fixture::ExifBlock&, int) {}, std::nullopt, std::nullopt},
};

Bytes BlockOf(const BlockRow& row, Order order) {
    fixture::ExifBlock block(order);
    const int exif = block.AddDirectory();
    block.Ascii(0, 0x010F, "Camera");
    block.Pointer(0, kExifPointerTag, exif);
    block.Short(exif, 0x8827, 200);
    row.build(block, exif);
    return block.Tiff();
}

TEST(OneWalk, SameBlocksInEveryContainer) {
    for (const BlockRow& row : kBlocks) {
        for (const Order order : {Order::Little, Order::Big}) {
            const Bytes tiff = BlockOf(row, order);
            for (const Container& container : kContainers) {
                SCOPED_TRACE(std::string(row.name) + (order == Order::Big ? " MM " : " II ") +
                             container.name);
                const Bytes file = container.wrap(tiff);
                MemorySource source(file.data(), file.size());
                EXPECT_EQ(ExifText(ReadPhotoMoment(source)),
                          container.jpegRules ? row.byJpegRules : row.byOtherRules);
            }
        }
    }
}

// A camera's TIFF may hold an entry of a type EXIF does not know (69 here)
// before the Exif pointer: every container but JPEG passes over it and reads
// the date the pointer leads to; a JPEG's first directory fails there, as
// ever, and gives no date.
TEST(OneWalk, UnknownFieldTypeBeforeTheExifPointer) {
    for (const Order order : {Order::Little, Order::Big}) {
        fixture::ExifBlock block(order);
        const int exif = block.AddDirectory();
        block.Ascii(0, 0x010F, "Camera");
        block.Entry(0, 0x4746, 69, 1, block.U32(7));
        block.Pointer(0, kExifPointerTag, exif);
        block.Ascii(exif, kDateTimeOriginalTag, kExif);
        const Bytes tiff = block.Tiff();
        for (const Container& container : kContainers) {
            SCOPED_TRACE(std::string(order == Order::Big ? "MM " : "II ") + container.name);
            const Bytes file = container.wrap(tiff);
            MemorySource source(file.data(), file.size());
            EXPECT_EQ(ExifText(ReadPhotoMoment(source)),
                      container.jpegRules ? std::nullopt : std::optional<std::string>(kExif));
        }
    }
}

// SubSecTimeOriginal and OffsetTimeOriginal come from the same walk, by the
// same rule as the date: their digits as stored, the offset in minutes.
TEST(OneWalk, SubSecondsAndOffsetInEveryContainer) {
    constexpr std::uint16_t kOffsetTag = 0x9011;
    constexpr std::uint16_t kSubSecondsTag = 0x9291;
    struct Row {
        const char* name;
        const char* subSeconds;
        const char* offset;
        Moment expected;
    };
    const Row rows[] = {
        {"EastWithMilliseconds", "123", "+02:00", WallMoment(2021, 7, 4, 9, 5, 33, 120, "123")},
        {"WestWithLeadingZero", "05", "-05:30", WallMoment(2021, 7, 4, 9, 5, 33, -330, "05")},
        {"PaddedAndUnknownOffset", "9  ", "   :  ", WallMoment(2021, 7, 4, 9, 5, 33, {}, "9")},
        {"OffsetWithoutColon", "", "+0200", WallMoment(2021, 7, 4, 9, 5, 33)},
    };
    for (const Row& row : rows) {
        for (const Order order : {Order::Little, Order::Big}) {
            fixture::ExifBlock block(order);
            const int exif = block.AddDirectory();
            block.Pointer(0, kExifPointerTag, exif);
            block.Ascii(exif, kDateTimeOriginalTag, kExif);
            block.Ascii(exif, kOffsetTag, row.offset);
            block.Ascii(exif, kSubSecondsTag, row.subSeconds);
            const Bytes tiff = block.Tiff();
            for (const Container& container : kContainers) {
                SCOPED_TRACE(std::string(row.name) + (order == Order::Big ? " MM " : " II ") +
                             container.name);
                const Bytes file = container.wrap(tiff);
                MemorySource source(file.data(), file.size());
                EXPECT_EQ(ReadPhotoMoment(source).value, row.expected);
            }
        }
    }
}

// The camera's Make and Model come from the same walk as the date, in every
// container, and only when the caller names them.
TEST(OneWalk, MakeAndModelAsTheCallerAsks) {
    fixture::ExifBlock block;
    const int exif = block.AddDirectory();
    block.Ascii(0, 0x010F, "Maker");
    block.Ascii(0, 0x0110, "Model X");
    block.Pointer(0, kExifPointerTag, exif);
    block.Ascii(exif, kDateTimeOriginalTag, kExif);
    const Bytes tiff = block.Tiff();
    struct Ask {
        const char* name;
        ExifFields fields;
        const char* make;
        const char* model;
    };
    const Ask asks[] = {
        {"Both", kPhotoFields, "Maker", "Model X"},
        {"MakeOnly", {ExifField::Date, ExifField::Make}, "Maker", ""},
        {"ModelOnly", {ExifField::Date, ExifField::Model}, "", "Model X"},
        {"Neither", kMomentFields, "", ""},
    };
    for (const Ask& ask : asks) {
        for (const Container& container : kContainers) {
            SCOPED_TRACE(std::string(ask.name) + " " + container.name);
            const Bytes file = container.wrap(tiff);
            MemorySource source(file.data(), file.size());
            const PhotoRead read = ReadPhoto(source, PhotoContent::Any, false, ask.fields);
            EXPECT_EQ(ExifText(read.moment), kExif);
            EXPECT_EQ(read.make, ask.make);
            EXPECT_EQ(read.camera, ask.model);
        }
    }
}

}  // namespace
}  // namespace tolvane
