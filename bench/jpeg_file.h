#pragma once

#include <cstdint>
#include <vector>

#include "camera_exif.h"
#include "file_image.h"
#include "random_source.h"

namespace tolvane::bench {

// How a device lays out the segments of its JPEG files.
struct JpegStyle {
    bool jfif = false;               // an APP0 JFIF segment first (phones, editors)
    bool tablesInOneSegment = true;  // all DQT tables in one segment, all DHT in one
    bool restartInterval = false;    // a DRI segment
    bool subsample420 = true;
};

// A camera JPEG: start of image, [APP0 JFIF], the Exif APP1 segment,
// sometimes an APP2 colour profile, quantisation tables, [restart interval],
// start of frame, Huffman tables, start of scan, imageSize bytes of image
// data, end of image. The head runs up to the end of the start of scan.
FileImage CameraJpeg(const CameraShot& shot, const JpegStyle& style, std::uint64_t imageSize,
                     RandomSource& random);

// A small complete JPEG (a thumbnail) of exactly the given size.
std::vector<std::uint8_t> BuildThumbnail(std::size_t size, RandomSource& random);

// A JPEG without any Exif block (an export or an edit): start of image, APP0
// JFIF, sometimes a comment, then tables, frame, scan and image data.
FileImage PlainJpeg(std::uint16_t width, std::uint16_t height, std::uint64_t imageSize,
                    RandomSource& random);

}  // namespace tolvane::bench
