#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "random_source.h"

namespace tolvane::bench {

// What a camera writes about one picture.
struct CameraShot {
    std::string make;
    std::string model;
    std::string software;
    bool bigEndian = false;  // "MM" byte order, else "II"
    std::string dateTime;    // "YYYY:MM:DD hh:mm:ss", local time, no zone
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool withGps = false;
    std::size_t makerNoteSize = 0;  // opaque maker data in the Exif directory
    std::size_t thumbnailSize = 0;  // size of the embedded JPEG thumbnail
};

// The payload of an Exif APP1 segment: "Exif", two zero bytes, then a TIFF
// block with IFD0, the Exif sub-directory (DateTimeOriginal among its
// entries), an optional GPS sub-directory and IFD1 with the thumbnail.
std::vector<std::uint8_t> BuildExifPayload(const CameraShot& shot, RandomSource& random);

}  // namespace tolvane::bench
