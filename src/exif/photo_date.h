#pragma once

#include <cstdint>

#include "bytes/byte_source.h"
#include "platform/error.h"
#include "platform/moment.h"

namespace tolvane {

// The most bytes one photo's moment may cost, however large the file (a
// JPEG's head has a budget of its own: CExifReader::kMostHeadBytes).
inline constexpr std::uint64_t kPhotoReadBudget = 64 * 1024;

// Which contents a photo read takes.
enum class PhotoContent {
    // JPEG content only, read as a ".jpg" file always was; any other
    // content gives nothing.
    Jpeg,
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
// directory anywhere in the block, the Exif directory's values before the
// first directory's, and what was read before a damage counts.
// The error, when there is no moment: Interrupted when a signal broke off a
// read (also after a moment was found: what the rest held is unknown), the
// system's error when a read failed before any moment was found, else
// Malformed: the source is of another kind, holds no usable date, or would
// cost more than its budget.
OrError<Moment> ReadPhotoMoment(ByteSource& source, PhotoContent content = PhotoContent::Any);

}  // namespace tolvane
