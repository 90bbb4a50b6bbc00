/*
 * Serves a read from a block in memory when it begins inside that block, and passes it whole to
 * the wrapped source otherwise, even when it would run into the block later.
 */
#include "bytes/held_source.h"

#include <algorithm>
#include <cstring>

namespace tolvane {

std::size_t HeldSource::InHand(std::uint64_t offset, std::size_t wanted) const {
    // Testing offset against m_heldAt first keeps the unsigned subtraction from wrapping.
    if (offset < m_heldAt || offset - m_heldAt >= m_held.size()) return 0;
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(wanted, m_held.size() - (offset - m_heldAt)));
}

SourceRead HeldSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    const std::size_t inHand = InHand(offset, bytes.size());
    if (inHand == 0) return m_source.ReadAt(offset, bytes);
    std::memcpy(bytes.data(), m_held.data() + (offset - m_heldAt), inHand);
    if (inHand == bytes.size()) return {inHand, ByteError::None};
    // With 100 bytes held at 50, a read of 30 at 140 copies 10 and asks the source for 20 at 150.
    const SourceRead rest = m_source.ReadAt(offset + inHand, bytes.subspan(inHand));
    return {inHand + rest.count, rest.error, rest.number};
}

SourceRead HeldSource::ReadAtInTwo(std::uint64_t offset, std::span<std::uint8_t> first,
                                   std::span<std::uint8_t> second) {
    if (InHand(offset, first.size()) == 0) return m_source.ReadAtInTwo(offset, first, second);
    const SourceRead head = ReadAt(offset, first);
    // A short first part ends the read, so second is never filled after a gap.
    if (head.error != ByteError::None || head.count < first.size() || second.empty()) return head;
    const SourceRead tail = ReadAt(offset + first.size(), second);
    return {head.count + tail.count, tail.error, tail.number};
}

}  // namespace tolvane
