/*
 * Supplies the bytes that the container readers parse, from a descriptor or from memory, and caps
 * how many one parse may take. Sources answer with a count, short only at the end of the data, or
 * -1; the bounded reader clips each request to the file, checks it against the budget and turns a
 * failure into an empty optional.
 */
#include "media_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tolvane {

long long FileSource::ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) {
    // pread may return less than asked before the end of the file, so the loop goes on until the
    // buffer is full or a read gives zero. An error discards what earlier rounds read.
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got =
            pread(m_fd, buffer + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            m_interrupted = errno == EINTR;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(done);
}

long long MemorySource::ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) {
    if (offset >= m_size) return 0;
    const std::size_t count = std::min<std::uint64_t>(length, m_size - offset);
    std::memcpy(buffer, m_data + offset, count);
    return static_cast<long long>(count);
}

std::optional<std::vector<std::uint8_t>> BoundedReader::ReadUpTo(std::uint64_t offset,
                                                                 std::uint64_t length) {
    const std::uint64_t size = m_source.Size();
    if (offset > size) return std::nullopt;
    length = std::min(length, size - offset);
    // m_read never exceeds m_budget, so the subtraction cannot wrap. A refused request costs
    // nothing, and a smaller one may still succeed.
    if (length > m_budget - m_read) return std::nullopt;
    // No bytes, no buffer: the source is not asked.
    if (length == 0) return std::vector<std::uint8_t>{};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    const long long got = m_source.ReadAt(offset, bytes.data(), bytes.size());
    if (got < 0) return std::nullopt;
    m_read += static_cast<std::uint64_t>(got);
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

std::optional<std::vector<std::uint8_t>> BoundedReader::Read(std::uint64_t offset,
                                                             std::uint64_t length) {
    auto bytes = ReadUpTo(offset, length);
    if (!bytes || bytes->size() != length) return std::nullopt;
    return bytes;
}

}  // namespace tolvane
