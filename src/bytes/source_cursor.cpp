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
    if (rest.size() < kBlockSize) {
        if (!Fill() || m_end < rest.size()) {
            m_at = m_end;
            return false;
        }
        std::memcpy(rest.data(), m_block.data(), rest.size());
        m_at = rest.size();
        return true;
    }
    const SourceRead got = m_source.ReadAt(m_next, rest);
    m_error = got.error;
    m_next += got.count;
    return got.count == rest.size() && m_error == ByteError::None;
}

}  // namespace tolvane
