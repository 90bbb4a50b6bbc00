#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bytes/byte_source.h"

namespace tolvane {

// The most bytes one photo's date may cost, however large the file.
inline constexpr std::uint64_t kPhotoReadBudget = 64 * 1024;

// The EXIF DateTimeOriginal of a photo file, "YYYY:MM:DD hh:mm:ss", a real
// date-time only. The kind of file is told from its first bytes, never its
// name: JPEG; TIFF and the camera raw files built on it (DNG, CR2, NEF, NRW,
// ARW, PEF, SRW, ORF, RW2), BigTIFF; RAF; HEIF stills (HEIC, AVIF); CR3;
// PNG; WebP. Each container finds its EXIF block and one walk reads it: a
// JPEG file's (RAF's embedded one too) by the JPEG rules (the first
// directory at offset 8 to 16, the value met last wins, a damaged first
// directory gives nothing); every other container's with the first
// directory anywhere in the block, the Exif directory's DateTimeOriginal
// before the first directory's, and what was read before a damage counts.
// Nothing when the source cannot be read, is of another kind, holds no
// usable date, or would cost more than the budget.
std::optional<std::string> ReadPhotoDate(ByteSource& source);

}  // namespace tolvane
