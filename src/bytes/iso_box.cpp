/*
 * Decodes box headers and walks neighbouring boxes. FindBox steps from each box's end to the next
 * through ReadBox, which fetches the header bytes and leaves the checks on them to BoxFromHeader.
 */
#include "bytes/iso_box.h"

#include <algorithm>

namespace tolvane {

std::optional<IsoBox> BoxFromHeader(ByteView head, std::uint64_t offset, std::uint64_t parentEnd) {
    if (offset > parentEnd || parentEnd - offset < 8) return std::nullopt;
    const auto size32 = head.U32(0, ByteOrder::BigEndian);
    const auto type = head.U32(4, ByteOrder::BigEndian);
    if (!size32 || !type) return std::nullopt;
    std::uint64_t headerSize = 8;
    std::uint64_t size = *size32;
    if (*size32 == 1) {
        const auto large = head.U64(8, ByteOrder::BigEndian);
        if (!large) return std::nullopt;
        headerSize = 16;
        size = *large;
    } else if (*size32 == 0) {
        size = parentEnd - offset;
    }
    // Comparing size with the room left, not offset + size with parentEnd, keeps the sum from
    // overflowing. At offset 100 with parentEnd 200, a size of 24 gives content at 108 and an end
    // of 124.
    if (size < headerSize || size > parentEnd - offset) return std::nullopt;
    return IsoBox{*type, offset + headerSize, offset + size};
}

std::optional<IsoBox> ReadBox(BoundedReader& reader, std::uint64_t offset,
                              std::uint64_t parentEnd) {
    if (offset > parentEnd || parentEnd - offset < 8) return std::nullopt;
    // Sixteen bytes cover the longer header; fewer are asked for near the parent's end.
    auto head = reader.ReadUpTo(offset, std::min<std::uint64_t>(16, parentEnd - offset));
    if (!head) return std::nullopt;
    return BoxFromHeader(ByteView{head->data(), head->size()}, offset, parentEnd);
}

std::optional<IsoBox> FindBox(BoundedReader& reader, std::uint64_t begin, std::uint64_t end,
                              std::uint32_t type, unsigned maxBoxes) {
    std::uint64_t at = begin;
    for (unsigned walked = 0; at < end && walked < maxBoxes; ++walked) {
        const auto box = ReadBox(reader, at, end);
        // Without a valid size the next box cannot be located.
        if (!box) return std::nullopt;
        if (box->type == type) return box;
        at = box->end;
    }
    return std::nullopt;
}

}  // namespace tolvane
