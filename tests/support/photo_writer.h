#pragma once

// Writes small photo files in memory, laid out as phones and cameras write
// them, for the photo readers' tests, their fuzz seed corpus and the
// benchmark: TIFF and the raw formats built on it, RAF, HEIF (HEIC, AVIF),
// CR3, PNG and WebP. Only the parts the readers look at carry real values;
// image data is a few bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/byte_writer.h"
#include "support/exif_block.h"

namespace tolvane::photo_fixture {

using fixture::Bytes;
using fixture::Order;

inline constexpr std::uint16_t kExifPointerTag = 0x8769;
inline constexpr std::uint16_t kDateTimeOriginalTag = 0x9003;

// A TIFF block with a Make in the first directory and the date in the Exif
// directory it points to; firstDate, when given, also in the first one.
Bytes DatedTiff(std::string_view date, Order order = Order::Little,
                std::optional<std::string_view> firstDate = std::nullopt);
// The block with another number in place of 42 (ORF's 0x4F52 "RO", 0x5352
// "RS"; RW2's 0x55).
Bytes WithMagic(Bytes tiff, std::uint16_t magic);
// A BigTIFF file whose first directory holds the date.
Bytes BigTiff(std::string_view date);

// A RAF file: its header, then the JPEG file at the offset it names.
Bytes RafFile(const Bytes& jpeg);
// A JPEG file with the block in its Exif segment.
Bytes DatedJpeg(std::string_view date);

// How a HEIF file places its Exif item.
struct HeifPlan {
    std::string brand = "heic";
    int ilocVersion = 1;  // 0, 1 or 2
    int method = 0;       // 0: in the file (mdat); 1: in idat
    unsigned offsetSize = 4, lengthSize = 4, baseSize = 0, indexSize = 0;
    bool metaAfterMdat = false;
    int infeVersion = 2;     // 2 or 3
    std::uint32_t skip = 6;  // 6: "Exif\0\0" before the block; 0: none
    int extents = 1;         // pieces the item is stored in
};
// A HEIF still: ftyp, meta (hdlr, iinf with an image item and the Exif
// item, iloc, idat when used) and mdat, in the planned order.
Bytes HeifFile(const Bytes& tiff, const HeifPlan& plan = {});

// A HEIC whose iloc lists 4,096 items of 65,535 extents each, every field
// of size 0, so that the extents take no bytes at all (24 KB in all); its
// Exif item is not among them.
Bytes HeifOfEmptyExtents();

// A CR3 file: ftyp "crx ", moov with the Canon uuid box holding CMT1 (the
// first directory, a Make only, or firstDate) and CMT2 (the Exif directory
// with the date, when given), then mdat.
Bytes Cr3File(std::optional<std::string_view> exifDate,
              std::optional<std::string_view> firstDate = std::nullopt);
// A CR3 file with these TIFF blocks as CMT1 and CMT2.
Bytes Cr3FileOf(const Bytes& cmt1, const Bytes& cmt2);

// Where a PNG file keeps its EXIF block.
enum class PngExif {
    EXIf,
    EXIfWithHeader,
    TextProfile,
    CompressedProfile,
    ITextProfile,
    CompressedITextProfile,
    App1Profile
};
Bytes PngFile(const Bytes& tiff, PngExif form, bool afterImageData);
// A PNG chunk with its CRC.
Bytes PngChunk(std::string_view type, const Bytes& data);
// PNG's XMP chunk: iTXt of keyword "XML:com.adobe.xmp", the packet
// zlib-compressed or as it is.
Bytes PngXmpChunk(std::string_view packet, bool compressed);

// A WebP file: RIFF, a VP8L chunk of odd length, and the EXIF chunk after
// (or before) it.
Bytes WebpFile(const Bytes& exif, bool afterImageData = true);

}  // namespace tolvane::photo_fixture
