#pragma once

#include <cstdint>
#include <vector>

#include "byte_writer.h"
#include "random_source.h"

namespace tolvane::bench {

// A JPEG file is a chain of marker segments: 0xFF, a marker code, then (for
// all but SOI and EOI) a big-endian length that counts itself and the payload.
// The entropy-coded image data follows the start-of-scan segment.
enum JpegMarker : std::uint8_t {
    kSof0 = 0xC0,
    kDht = 0xC4,
    kSoi = 0xD8,
    kEoi = 0xD9,
    kSos = 0xDA,
    kDqt = 0xDB,
    kDri = 0xDD,
    kApp0 = 0xE0,
    kApp1 = 0xE1,
    kApp2 = 0xE2,
    kCom = 0xFE,
};

void AppendMarker(ByteWriter& out, std::uint8_t marker);
void AppendSegment(ByteWriter& out, std::uint8_t marker, const std::vector<std::uint8_t>& payload);

// Two quantisation tables (luminance and chrominance) for a quality from 1 to
// 100, in one segment or in one segment each.
void AppendQuantTables(ByteWriter& out, int quality, bool oneSegment);
// The four Huffman tables of a baseline colour image (DC and AC, luminance
// and chrominance), in one segment or in one segment each.
void AppendHuffmanTables(ByteWriter& out, bool oneSegment);
// A baseline start of frame for a three-component YCbCr image, 4:2:2 or 4:2:0.
void AppendFrameHeader(ByteWriter& out, std::uint16_t width, std::uint16_t height,
                       bool subsample420);
// A restart interval.
void AppendRestartInterval(ByteWriter& out, std::uint16_t interval);
// The start of scan of all three components.
void AppendScanHeader(ByteWriter& out);
// Entropy-coded data as an encoder leaves it for a reader that stops at the
// start of scan: any bytes but 0xFF.
void AppendEntropyData(ByteWriter& out, std::size_t count, RandomSource& random);

// A small complete JPEG (a thumbnail) of exactly the given size.
std::vector<std::uint8_t> BuildThumbnail(std::size_t size, RandomSource& random);

}  // namespace tolvane::bench
