#include "bytes/byte_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tolvane {

SourceRead FileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = pread(m_fd, bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(offset + done));
        if (got < 0) {
            m_interrupted = errno == EINTR;
            return {done, m_interrupted ? ByteError::Interrupted : ByteError::Failed};
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return {done, ByteError::None};
}

SourceRead MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    if (offset >= m_size || bytes.empty()) return {};
    const std::size_t count = std::min<std::uint64_t>(bytes.size(), m_size - offset);
    std::memcpy(bytes.data(), m_data + offset, count);
    return {count, ByteError::None};
}

SourceRead BoundedReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    const std::uint64_t size = m_source.Size();
    if (offset >= size) return {};
    const std::uint64_t length =
        std::min({std::uint64_t{bytes.size()}, size - offset, m_budget - m_read});
    if (length == 0) return {};
    const SourceRead got = m_source.ReadAt(offset, bytes.first(static_cast<std::size_t>(length)));
    m_read += got.count;
    return got;
}

std::optional<std::vector<std::uint8_t>> BoundedReader::ReadUpTo(std::uint64_t offset,
                                                                 std::uint64_t length) {
    const std::uint64_t size = m_source.Size();
    if (offset > size) return std::nullopt;
    length = std::min(length, size - offset);
    if (length > m_budget - m_read) return std::nullopt;
    // No bytes, no buffer: the source is not asked.
    if (length == 0) return std::vector<std::uint8_t>{};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    const SourceRead got = m_source.ReadAt(offset, bytes);
    m_read += got.count;
    if (got.error != ByteError::None) return std::nullopt;
    bytes.resize(got.count);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> BoundedReader::Read(std::uint64_t offset,
                                                             std::uint64_t length) {
    auto bytes = ReadUpTo(offset, length);
    if (!bytes || bytes->size() != length) return std::nullopt;
    return bytes;
}

}  // namespace tolvane
