/*
 * Serves the bytes of a source's beginning from memory and the rest from the source itself, both
 * addressed by the same offsets.
 */
#include "bytes/prefixed_source.h"

#include <algorithm>
#include <cstring>

namespace tolvane {

SourceRead PrefixedSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    // Past this test at least one byte is in hand, and m_head.size() - offset cannot wrap.
    if (offset >= m_head.size() || bytes.empty()) return m_source.ReadAt(offset, bytes);
    const auto inHand =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), m_head.size() - offset));
    std::memcpy(bytes.data(), m_head.data() + offset, inHand);
    if (inHand == bytes.size()) return {inHand, ByteError::None};
    // With a head of 16 bytes, a read of 10 at 12 copies 4 and reads 6 at 16.
    const SourceRead rest = m_source.ReadAt(offset + inHand, bytes.subspan(inHand));
    return {inHand + rest.count, rest.error, rest.number};
}

SourceRead PrefixedSource::ReadAtInTwo(std::uint64_t offset, std::span<std::uint8_t> first,
                                       std::span<std::uint8_t> second) {
    if (offset >= m_head.size()) return m_source.ReadAtInTwo(offset, first, second);
    const SourceRead head = ReadAt(offset, first);
    // second must follow first without a gap, so a short first ends the read.
    if (head.error != ByteError::None || head.count < first.size() || second.empty()) return head;
    const SourceRead tail = ReadAt(offset + first.size(), second);
    return {head.count + tail.count, tail.error, tail.number};
}

}  // namespace tolvane
