#include "bytes/source_cursor.h"

#include <algorithm>
#include <cstring>

namespace tolvane {

bool SourceCursor::Fill() {
    if (m_error != ByteError::None) return false;
    const SourceRead got = m_source.ReadAt(m_next, m_block);
    m_error = got.error;
    m_at = 0;
    m_end = got.count;
    m_next += got.count;
    return m_end > 0;
}

std::optional<std::uint8_t> SourceCursor::Byte() {
    if (m_at == m_end && !Fill()) return std::nullopt;
    return m_block[m_at++];
}

bool SourceCursor::Take(std::span<std::uint8_t> bytes) {
    if (bytes.empty()) return true;
    const std::size_t inHand = std::min(bytes.size(), m_end - m_at);
    std::memcpy(bytes.data(), m_block.data() + m_at, inHand);
    m_at += inHand;
    std::span<std::uint8_t> rest = bytes.subspan(inHand);
    if (rest.empty()) return true;
    if (m_error != ByteError::None) return false;
    // The rest goes straight into its place and the block after it into
    // hand, in one read: a segment longer than the block in hand costs one
    // read, not one for it and one for what follows.
    const SourceRead got = m_source.ReadAtInTwo(m_next, rest, m_block);
    m_error = got.error;
    m_next += got.count;
    m_at = 0;
    m_end = got.count > rest.size() ? got.count - rest.size() : 0;
    return got.count >= rest.size();
}

}  // namespace tolvane
