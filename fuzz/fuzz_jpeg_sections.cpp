// Feeds arbitrary bytes to the JPEG section reader as a file, and through it
// any Exif segment to the EXIF directory reader.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "exif/exif_reader.h"

namespace {

template <std::size_t N>
void RequireTerminated(const char (&text)[N]) {
    if (std::memchr(text, 0, N) == nullptr) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvane::MemorySource source(data, size);
    tolvane::ExifRecord record{};
    {
        tolvane::CExifReader reader(&record);
        reader.ReadJpegSections(source);
        if (reader.SectionCount() < 0 ||
            reader.SectionCount() > tolvane::CExifReader::kMaxSections) {
            std::abort();
        }
    }

    RequireTerminated(record.exifVersion);
    RequireTerminated(record.cameraMake);
    RequireTerminated(record.cameraModel);
    RequireTerminated(record.shotDateTime);
    RequireTerminated(record.comment);
    if (record.thumbnail != nullptr) {
        std::abort();  // the reader's segments are gone, so must be the pointer into them
    }
    return 0;
}
