#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytes/byte_source.h"
#include "exif/exif_texts.h"
#include "platform/error.h"
#include "platform/moment.h"

namespace tolvane {

// The most bytes one photo's moment may cost, however large the file (JPEG
// content has a budget of its own: CExifReader::kMostHeadBytes).
inline constexpr std::uint64_t kPhotoReadBudget = 64 * 1024;

// Which contents a photo read takes.
enum class PhotoContent {
    // JPEG content only, read as a ".jpg" file always was; any other
    // content gives nothing.
    Jpeg,
    // Every kind below, told from the first bytes, which are read as a
    // JPEG's first block (a ".jpg" file with more photo formats: JPEG
    // content costs what it costs with Jpeg).
    JpegFirst,
    // Every kind below, told from the first bytes.
    Any,
};

// The shot moment a photo file stores in its EXIF block: DateTimeOriginal
// (a real date-time only), with SubSecTimeOriginal's digits as stored and
// OffsetTimeOriginal ("+02:00": 120 minutes) when the block holds them, read
// from the same walk. The kind of file is told from its first bytes, never
// its name: JPEG; TIFF and the camera raw files built on it (DNG, CR2, NEF,
// NRW, ARW, PEF, SRW, ORF, RW2), BigTIFF; RAF; HEIF stills (HEIC, AVIF);
// CR3; PNG; WebP. Each container finds its EXIF block and one walk reads it:
// a JPEG file's (RAF's embedded one too) by the JPEG rules (the first
// directory at offset 8 to 16, the value met last wins, a damaged first
// directory gives nothing); every other container's with the first
// directory anywhere in the block, an entry of an unknown type passed over,
// the Exif directory's values before the first directory's, and what was
// read before a damage counts.
// The error, when there is no moment: Interrupted when a signal broke off a
// read (also after a moment was found: what the rest held is unknown), the
// system's error when a read failed before any moment was found, else
// Malformed: the source is of another kind, holds no usable date, or would
// cost more than its budget.
OrError<Moment> ReadPhotoMoment(ByteSource& source, PhotoContent content = PhotoContent::Any);

// What a photo read gives: the moment (as ReadPhotoMoment), the camera's
// Make and Model when asked for (read from the same walk, by the same rule
// as the date) and, when asked for, the raw bytes of the file's XMP packet, as stored and unparsed,
// when the file holds one within the bytes its budget allows: a JPEG's XMP APP1 segment
// ("http://ns.adobe.com/xap/1.0/"), the XMP item of a HEIF or AVIF file (a "mime" item of type
// application/rdf+xml), WebP's "XMP " chunk, PNG's iTXt chunk "XML:com.adobe.xmp" (inflated when
// compressed), TIFF's tag 700 (also of the raw files built on it). Empty when there is none or it
// was not asked for; asking costs only the walk's going on past the EXIF block where the packet
// lies after it.
struct PhotoRead {
    OrError<Moment> moment;
    std::vector<std::uint8_t> xmp;
    std::string make;    // the EXIF Make, as stored; empty when none
    std::string camera;  // the EXIF Model, as stored; empty when none
};
// The fields a run reads: the moment's, and the camera's Make and Model.
inline constexpr ExifFields kPhotoFields = {ExifField::Date, ExifField::SubSeconds,
                                            ExifField::Offset, ExifField::Make, ExifField::Model};
PhotoRead ReadPhoto(ByteSource& source, PhotoContent content, bool withXmp,
                    ExifFields fields = kPhotoFields);

}  // namespace tolvane
