#include "support/jpeg_file.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace tolvane::fixture {

namespace {

// The symbol counts per code length (1 to 16) of the usual baseline tables.
constexpr std::uint8_t kDcLumaCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint8_t kDcChromaCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr std::uint8_t kAcLumaCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D};
constexpr std::uint8_t kAcChromaCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};

// DC symbols are the magnitude categories 0 to 11; AC symbols are run/size
// pairs (run 0 to 15, size 1 to 10) with end of block (0x00) and the
// sixteen-zero run (0xF0): 162 in all.
Bytes DcSymbols() {
    Bytes symbols;
    for (std::uint8_t s = 0; s < 12; ++s) symbols.push_back(s);
    return symbols;
}

Bytes AcSymbols() {
    Bytes symbols = {0x00, 0xF0};
    for (int size = 1; size <= 10; ++size)
        for (int run = 0; run < 16; ++run)
            symbols.push_back(static_cast<std::uint8_t>(run << 4 | size));
    return symbols;
}

// One Huffman table: class and id (4 bits each), 16 counts, the symbols.
Bytes HuffmanTable(std::uint8_t classAndId, const std::uint8_t (&counts)[16],
                   const Bytes& symbols) {
    ByteWriter table;
    table.U8(classAndId);
    for (std::uint8_t count : counts) table.U8(count);
    return table.Append(symbols).Take();
}

// One quantisation table: precision and id (4 bits each), 64 entries in
// zigzag order. The entries grow with frequency, scaled by the quality.
Bytes QuantizationTable(std::uint8_t id, int quality, int base) {
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    ByteWriter table;
    table.U8(id);
    for (int i = 0; i < 64; ++i) {
        const int value = ((base + i * 2) * scale + 50) / 100;
        table.U8(static_cast<std::uint8_t>(std::clamp(value, 1, 255)));
    }
    return table.Take();
}

// The start of a frame: precision (8), height, width, component count; then
// per component its id, sampling factors (4 bits each) and table id.
ByteWriter FrameStart(std::uint16_t height, std::uint16_t width, std::uint8_t components) {
    ByteWriter frame;
    frame.U8(8).U16(height).U16(width).U8(components);
    return frame;
}

}  // namespace

JpegFile& JpegFile::Segment(std::uint8_t marker, const Bytes& payload) {
    if (payload.size() + 2 > 0xFFFF) throw std::length_error("JPEG segment too long");
    Marker(marker);
    Raw(Encode(payload.size() + 2, 2, Order::Big));
    return Raw(payload);
}

JpegFile& JpegFile::App0(std::uint8_t densityUnit, std::uint16_t density) {
    ByteWriter jfif;
    jfif.Text("JFIF").U8(0).U16(0x0101).U8(densityUnit).U16(density).U16(density).U8(0).U8(0);
    return Segment(kApp0, jfif.Data());
}

JpegFile& JpegFile::Frame(std::uint8_t marker, std::uint16_t height, std::uint16_t width,
                          std::uint8_t components) {
    ByteWriter frame = FrameStart(height, width, components);
    for (std::uint8_t i = 0; i < components; ++i) frame.U8(i + 1).U8(0x11).U8(0);
    return Segment(marker, frame.Data());
}

JpegFile& JpegFile::ColourFrame(std::uint16_t height, std::uint16_t width, bool subsample420) {
    ByteWriter frame = FrameStart(height, width, 3);
    frame.U8(1).U8(subsample420 ? 0x22 : 0x21).U8(0);
    for (std::uint8_t id = 2; id <= 3; ++id) frame.U8(id).U8(0x11).U8(1);
    return Segment(kSof0, frame.Data());
}

JpegFile& JpegFile::QuantizationTables(int quality, bool oneSegment) {
    Bytes luma = fixture::QuantizationTable(0, quality, 10);
    const Bytes chroma = fixture::QuantizationTable(1, quality, 17);
    if (!oneSegment) {
        Segment(kDqt, luma);
        return Segment(kDqt, chroma);
    }
    Append(luma, chroma);
    return Segment(kDqt, luma);
}

JpegFile& JpegFile::HuffmanTables(bool oneSegment) {
    const Bytes tables[] = {
        HuffmanTable(0x00, kDcLumaCounts, DcSymbols()),
        HuffmanTable(0x10, kAcLumaCounts, AcSymbols()),
        HuffmanTable(0x01, kDcChromaCounts, DcSymbols()),
        HuffmanTable(0x11, kAcChromaCounts, AcSymbols()),
    };
    if (!oneSegment) {
        for (const Bytes& table : tables) Segment(kDht, table);
        return *this;
    }
    Bytes all;
    for (const Bytes& table : tables) Append(all, table);
    return Segment(kDht, all);
}

JpegFile& JpegFile::RestartInterval(std::uint16_t interval) {
    return Segment(kDri, Encode(interval, 2, Order::Big));
}

// Component count, per component its id and DC/AC table ids (4 bits each),
// then spectral start (0), end (63) and successive approximation (0).
JpegFile& JpegFile::ScanHeader(std::uint8_t components) {
    ByteWriter scan;
    scan.U8(components);
    for (std::uint8_t id = 1; id <= components; ++id) scan.U8(id).U8(id == 1 ? 0x00 : 0x11);
    scan.U8(0).U8(63).U8(0);
    return Segment(kSos, scan.Data());
}

void JpegFile::WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path);
    }
    // An empty file is written too; fwrite must not be handed its null data.
    const std::size_t written =
        bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    const bool closed = std::fclose(file) == 0;
    if (written != bytes.size() || !closed) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace tolvane::fixture
