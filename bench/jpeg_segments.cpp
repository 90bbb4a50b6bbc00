#include "jpeg_segments.h"

#include <algorithm>
#include <stdexcept>

namespace tolvane::bench {

namespace {

// The symbol counts per code length (1 to 16) of the usual baseline tables.
constexpr std::uint8_t kDcLumaCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint8_t kDcChromaCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr std::uint8_t kAcLumaCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D};
constexpr std::uint8_t kAcChromaCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};

// DC symbols are the magnitude categories 0 to 11; AC symbols are run/size
// pairs (run 0 to 15, size 1 to 10) with end of block (0x00) and the
// sixteen-zero run (0xF0): 162 in all.
std::vector<std::uint8_t> DcSymbols() {
    std::vector<std::uint8_t> symbols;
    for (std::uint8_t s = 0; s < 12; ++s) symbols.push_back(s);
    return symbols;
}

std::vector<std::uint8_t> AcSymbols() {
    std::vector<std::uint8_t> symbols = {0x00, 0xF0};
    for (int size = 1; size <= 10; ++size)
        for (int run = 0; run < 16; ++run)
            symbols.push_back(static_cast<std::uint8_t>(run << 4 | size));
    return symbols;
}

// One Huffman table: class and id (4 bits each), 16 counts, the symbols.
void AppendHuffmanTable(ByteWriter& out, std::uint8_t classAndId, const std::uint8_t (&counts)[16],
                        const std::vector<std::uint8_t>& symbols) {
    out.U8(classAndId);
    for (std::uint8_t c : counts) out.U8(c);
    out.Bytes(symbols);
}

// One quantisation table: precision and id (4 bits each), 64 entries in
// zigzag order. The entries grow with frequency, scaled by the quality.
void AppendQuantTable(ByteWriter& out, std::uint8_t id, int quality, int base) {
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    out.U8(id);
    for (int i = 0; i < 64; ++i) {
        const int value = ((base + i * 2) * scale + 50) / 100;
        out.U8(static_cast<std::uint8_t>(std::clamp(value, 1, 255)));
    }
}

std::vector<std::uint8_t> Payload(void (*fill)(ByteWriter&)) {
    ByteWriter payload;
    fill(payload);
    return payload.Take();
}

}  // namespace

void AppendMarker(ByteWriter& out, std::uint8_t marker) {
    out.U8(0xFF);
    out.U8(marker);
}

void AppendSegment(ByteWriter& out, std::uint8_t marker, const std::vector<std::uint8_t>& payload) {
    if (payload.size() + 2 > 0xFFFF) throw std::length_error("JPEG segment too long");
    AppendMarker(out, marker);
    ByteWriter length(true);
    length.U16(static_cast<std::uint16_t>(payload.size() + 2));
    out.Bytes(length.Data());
    out.Bytes(payload);
}

void AppendQuantTables(ByteWriter& out, int quality, bool oneSegment) {
    ByteWriter luma, chroma;
    AppendQuantTable(luma, 0, quality, 10);
    AppendQuantTable(chroma, 1, quality, 17);
    if (oneSegment) {
        luma.Bytes(chroma.Data());
        AppendSegment(out, kDqt, luma.Data());
    } else {
        AppendSegment(out, kDqt, luma.Data());
        AppendSegment(out, kDqt, chroma.Data());
    }
}

void AppendHuffmanTables(ByteWriter& out, bool oneSegment) {
    const std::vector<std::uint8_t> tables[] = {
        Payload([](ByteWriter& w) { AppendHuffmanTable(w, 0x00, kDcLumaCounts, DcSymbols()); }),
        Payload([](ByteWriter& w) { AppendHuffmanTable(w, 0x10, kAcLumaCounts, AcSymbols()); }),
        Payload([](ByteWriter& w) { AppendHuffmanTable(w, 0x01, kDcChromaCounts, DcSymbols()); }),
        Payload([](ByteWriter& w) { AppendHuffmanTable(w, 0x11, kAcChromaCounts, AcSymbols()); }),
    };
    if (oneSegment) {
        ByteWriter all;
        for (const auto& table : tables) all.Bytes(table);
        AppendSegment(out, kDht, all.Data());
    } else {
        for (const auto& table : tables) AppendSegment(out, kDht, table);
    }
}

// Start of frame: precision (8), height, width, component count (3), then
// per component its id, sampling factors (4 bits each) and table id.
void AppendFrameHeader(ByteWriter& out, std::uint16_t width, std::uint16_t height,
                       bool subsample420) {
    ByteWriter frame;
    frame.U8(8);
    frame.U16(height);
    frame.U16(width);
    frame.U8(3);
    frame.U8(1);
    frame.U8(subsample420 ? 0x22 : 0x21);
    frame.U8(0);
    for (std::uint8_t id = 2; id <= 3; ++id) {
        frame.U8(id);
        frame.U8(0x11);
        frame.U8(1);
    }
    AppendSegment(out, kSof0, frame.Data());
}

void AppendRestartInterval(ByteWriter& out, std::uint16_t interval) {
    ByteWriter dri;
    dri.U16(interval);
    AppendSegment(out, kDri, dri.Data());
}

// Start of scan: component count, per component its id and DC/AC table ids,
// then spectral start (0), end (63) and successive approximation (0).
void AppendScanHeader(ByteWriter& out) {
    ByteWriter scan;
    scan.U8(3);
    scan.U8(1);
    scan.U8(0x00);
    scan.U8(2);
    scan.U8(0x11);
    scan.U8(3);
    scan.U8(0x11);
    scan.U8(0);
    scan.U8(63);
    scan.U8(0);
    AppendSegment(out, kSos, scan.Data());
}

void AppendEntropyData(ByteWriter& out, std::size_t count, RandomSource& random) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<std::uint8_t>(random.Next());
        out.U8(byte == 0xFF ? 0xFE : byte);
    }
}

std::vector<std::uint8_t> BuildThumbnail(std::size_t size, RandomSource& random) {
    ByteWriter out;
    AppendMarker(out, kSoi);
    AppendQuantTables(out, 75, true);
    AppendFrameHeader(out, 160, 120, true);
    AppendHuffmanTables(out, true);
    AppendScanHeader(out);
    if (out.Size() + 2 > size) throw std::length_error("thumbnail too small for its headers");
    AppendEntropyData(out, size - out.Size() - 2, random);
    AppendMarker(out, kEoi);
    return out.Take();
}

}  // namespace tolvane::bench
