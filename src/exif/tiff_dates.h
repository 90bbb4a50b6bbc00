#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bytes/byte_source.h"

namespace tolvane {

// The DateTimeOriginal texts of a TIFF block, as stored (cut at the first
// zero byte, at most 19 characters): the first directory's, and the Exif
// directory's that the first one points to.
struct TiffDates {
    std::optional<std::string> first;
    std::optional<std::string> exif;
};

// The dates of the TIFF block from begin to end of the source; every offset
// inside it counts from begin, and nothing outside it is read. Also takes the
// magic numbers of camera raw files (ORF, RW2) and the BigTIFF layout.
// Nothing when the header, a directory or a date value does not fit in the
// block.
std::optional<TiffDates> ReadTiffDates(ByteSource& source, std::uint64_t begin, std::uint64_t end);

// An EXIF block's date by the rule of a JPEG file: the Exif directory's
// DateTimeOriginal, else the first directory's; only a real date-time.
std::optional<std::string> ShotDateOf(const std::optional<TiffDates>& dates);

// The shot date of the TIFF block from begin to end, as ShotDateOf; a
// leading "Exif\0\0" is passed over.
std::optional<std::string> TiffShotDate(ByteSource& source, std::uint64_t begin, std::uint64_t end);

}  // namespace tolvane
