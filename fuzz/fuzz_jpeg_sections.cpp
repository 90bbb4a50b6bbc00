// Feeds arbitrary bytes to the JPEG section reader as a file, and through it
// any Exif segment to the EXIF directory reader.

#include <cstdint>
#include <cstdio>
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
    if (size == 0) {
        return 0;  // a stream over memory needs at least one byte
    }
    std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (stream == nullptr) {
        return 0;
    }
    tolvane::ExifRecord record{};
    {
        tolvane::CExifReader reader(&record);
        reader.ReadJpegSections(stream);
        if (reader.SectionCount() < 0 ||
            reader.SectionCount() > tolvane::CExifReader::kMaxSections) {
            std::abort();
        }
    }
    std::fclose(stream);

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
