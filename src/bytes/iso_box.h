#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "bytes/byte_source.h"
#include "bytes/byte_view.h"

namespace tolvane {

// ISO base media box (MP4, MOV, HEIF, AVIF, CR3): a u32 big-endian size
// (header included) and a four-character type; size 1 means a u64 size
// follows the type, size 0 that the box runs to the end of its parent (of
// the file at the top level).
struct IsoBox {
    std::uint32_t type = 0;
    std::uint64_t contentBegin = 0;
    std::uint64_t end = 0;
};

constexpr std::uint32_t FourCc(std::string_view code) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

// The box whose header bytes begin `head`, standing at offset inside a
// parent ending at parentEnd. Nothing when its header does not fit, or its
// size is smaller than its header or passes the parent's end.
std::optional<IsoBox> BoxFromHeader(ByteView head, std::uint64_t offset, std::uint64_t parentEnd);

// The box at offset inside a parent ending at parentEnd, its header read
// through the reader.
std::optional<IsoBox> ReadBox(BoundedReader& reader, std::uint64_t offset, std::uint64_t parentEnd);

// The first box of a type among the boxes from begin to end, after at most
// maxBoxes boxes. Every step moves past a whole box of at least eight bytes,
// so the walk ends; it reads only headers.
std::optional<IsoBox> FindBox(BoundedReader& reader, std::uint64_t begin, std::uint64_t end,
                              std::uint32_t type, unsigned maxBoxes = 4096);

}  // namespace tolvane
