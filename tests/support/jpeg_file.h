#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/byte_writer.h"
#include "support/exif_block.h"

namespace tolvane::fixture {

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

// A JPEG file built marker by marker: 0xFF and a marker code, then (for all
// but the start and end of image) a 2-byte big-endian length that counts
// itself, and the payload. The entropy-coded image data follows the start of
// scan.
class JpegFile {
public:
    JpegFile& Raw(const Bytes& bytes) {
        Append(m_bytes, bytes);
        return *this;
    }
    // A marker without a length.
    JpegFile& Marker(std::uint8_t code) { return Raw({0xFF, code}); }
    JpegFile& StartOfImage() { return Marker(kSoi); }
    JpegFile& Segment(std::uint8_t marker, const Bytes& payload);
    // JFIF: "JFIF", a zero, version 1.01, the density unit, the same density
    // across and down, no thumbnail.
    JpegFile& App0(std::uint8_t densityUnit = 0, std::uint16_t density = 1);
    JpegFile& Exif(const Bytes& payload) { return Segment(kApp1, payload); }
    JpegFile& Exif(const ExifBlock& block) { return Exif(block.Payload()); }
    JpegFile& Comment(std::string_view text) { return Segment(kCom, BytesOf(text)); }
    // Precision 8, the size, the component count and one table selector
    // triple per component (sampling 1x1, table 0).
    JpegFile& Frame(std::uint8_t marker, std::uint16_t height, std::uint16_t width,
                    std::uint8_t components);
    // A baseline frame of a YCbCr image as cameras write it: luminance
    // sampled 2x1 (4:2:2) or 2x2 (4:2:0) with table 0, the two chrominance
    // components 1x1 with table 1.
    JpegFile& ColourFrame(std::uint16_t height, std::uint16_t width, bool subsample420);
    // One table of 64 ones.
    JpegFile& QuantizationTable() { return Segment(kDqt, Bytes(65, 1)); }
    // Luminance and chrominance tables for a quality from 1 to 100, in one
    // segment or in one segment each.
    JpegFile& QuantizationTables(int quality, bool oneSegment);
    // The four tables of a baseline colour image (DC and AC, luminance and
    // chrominance), in one segment or in one segment each.
    JpegFile& HuffmanTables(bool oneSegment);
    JpegFile& RestartInterval(std::uint16_t interval);
    // The start of scan of `components` components: component 1 with tables
    // 0, the others with tables 1, the full spectrum.
    JpegFile& ScanHeader(std::uint8_t components);
    // The scan header of one component, then a few bytes of entropy-coded
    // data and the end of image.
    JpegFile& StartOfScan() {
        ScanHeader(1);
        return Raw({0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, kEoi});
    }
    // The reader takes a length after every marker, so this one has one too.
    JpegFile& EndOfImage() { return Segment(kEoi, {}); }

    const Bytes& bytes() const { return m_bytes; }

    void WriteTo(const std::string& path) const { WriteFile(path, m_bytes); }
    static void WriteFile(const std::string& path, const Bytes& bytes);

private:
    Bytes m_bytes;
};

}  // namespace tolvane::fixture
