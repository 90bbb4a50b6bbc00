#pragma once

#include <string>

#include "exif/exif_tags.h"
#include "support/jpeg_file.h"

namespace tolvane::test {

// The bytes of a small JPEG whose EXIF record gives date as its
// DateTimeOriginal.
inline std::string PhotoTaken(const std::string& date) {
    using namespace fixture;
    ExifBlock block(Order::Little);
    const int exif = block.AddDirectory();
    block.Pointer(0, kTagExifPointer, exif).Ascii(exif, kTagDateTimeOriginal, date);
    const Bytes bytes =
        JpegFile().StartOfImage().Exif(block).Frame(0xC0, 8, 8, 3).StartOfScan().bytes();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace tolvane::test
