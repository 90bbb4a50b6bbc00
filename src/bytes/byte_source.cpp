/*
 * Positioned reads from a file, from memory, or through a reader that keeps a budget. Requests are
 * first cut to what the source holds, so the end of the data shows as a short count without an
 * error, and a failure carries its number beside the bytes placed before it. BoundedReader passes
 * its reads on to another source and counts what comes back, which is what its later limits rest
 * on.
 */
#include "bytes/byte_source.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tolvane {

namespace {

// The part of a read of bytes from offset that lies within the first size
// bytes of a source.
std::span<std::uint8_t> Within(std::uint64_t size, std::uint64_t offset,
                               std::span<std::uint8_t> bytes) {
    // Tested first, since size - offset would wrap round for an offset past the end.
    if (offset >= size) return bytes.first(0);
    return bytes.first(
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), size - offset)));
}

// A failed system read, by its errno.
SourceRead FailedRead(std::size_t done) {
    const int number = errno;
    return {done, number == EINTR ? ByteError::Interrupted : ByteError::Failed, number};
}

}  // namespace

SourceRead ByteSource::ReadAtInTwo(std::uint64_t offset, std::span<std::uint8_t> first,
                                   std::span<std::uint8_t> second) {
    const SourceRead head = ReadAt(offset, first);
    // After a short first part the second is not read: its bytes would not join on to the first's,
    // and the count of both together could not show the gap.
    if (head.error != ByteError::None || head.count < first.size() || second.empty()) return head;
    const SourceRead tail = ReadAt(offset + first.size(), second);
    return {head.count + tail.count, tail.error, tail.number};
}

SourceRead FileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    bytes = Within(m_size, offset, bytes);
    std::size_t done = 0;
    // pread may give less than asked before the end, so it is repeated from where it stopped.
    while (done < bytes.size()) {
        const ssize_t got = pread(m_fd, bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(offset + done));
        if (got < 0) return FailedRead(done);
        // The file now ends before m_size: a short count, not an error.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return {done, ByteError::None};
}

SourceRead FileSource::ReadAtInTwo(std::uint64_t offset, std::span<std::uint8_t> first,
                                   std::span<std::uint8_t> second) {
    first = Within(m_size, offset, first);
    // Placed after the first part as already cut. If the file ends within first, this offset is
    // the size and second becomes empty.
    second = Within(m_size, offset + first.size(), second);
    // With one part left a plain read does, and it brings the loop of ReadAt with it.
    if (first.empty() || second.empty()) return ReadAt(offset, first.empty() ? second : first);
    iovec parts[2] = {{first.data(), first.size()}, {second.data(), second.size()}};
    const ssize_t got = preadv(m_fd, parts, 2, static_cast<off_t>(offset));
    if (got < 0) return FailedRead(0);
    const auto done = static_cast<std::size_t>(got);
    if (done == first.size() + second.size() || done == 0) return {done, ByteError::None};
    // A short read (the file shrank, or the kernel gave less): the rest one
    // buffer at a time.
    if (done < first.size()) {
        // With first of 100 bytes and 60 read, the other 40 come from offset + 60, then second
        // from offset + 100.
        const SourceRead more = ReadAt(offset + done, first.subspan(done));
        if (more.error != ByteError::None || done + more.count < first.size())
            return {done + more.count, more.error, more.number};
        const SourceRead tail = ReadAt(offset + first.size(), second);
        return {first.size() + tail.count, tail.error, tail.number};
    }
    // With first of 100 bytes and 120 read, 20 are already in second, which goes on from its byte
    // 20 at offset + 120.
    const std::size_t inSecond = done - first.size();
    const SourceRead tail = ReadAt(offset + done, second.subspan(inSecond));
    return {done + tail.count, tail.error, tail.number};
}

SourceRead MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    // Also keeps memcpy from being given a null pointer, which it does not allow even for no
    // bytes.
    if (offset >= m_size || bytes.empty()) return {};
    const std::size_t count = std::min<std::uint64_t>(bytes.size(), m_size - offset);
    std::memcpy(bytes.data(), m_data + offset, count);
    return {count, ByteError::None};
}

SourceRead BoundedReader::Counted(SourceRead got) {
    // Bytes placed before a failure count too.
    m_read += got.count;
    // The first failure is kept, later ones do not replace it. One without a number becomes EIO,
    // since 0 here means that none failed.
    if (got.error != ByteError::None && m_failedWith == 0)
        m_failedWith = got.number != 0 ? got.number : EIO;
    return got;
}

SourceRead BoundedReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    const std::uint64_t size = m_source.Size();
    if (offset >= size) return {};
    // m_budget - m_read cannot wrap as long as the source gives no more than asked, since no
    // request is larger than what is left.
    const std::uint64_t length =
        std::min({std::uint64_t{bytes.size()}, size - offset, m_budget - m_read});
    if (length == 0) return {};
    return Counted(m_source.ReadAt(offset, bytes.first(static_cast<std::size_t>(length))));
}

SourceRead BoundedReader::ReadAtInTwo(std::uint64_t offset, std::span<std::uint8_t> first,
                                      std::span<std::uint8_t> second) {
    const std::uint64_t size = m_source.Size();
    if (offset >= size) return {};
    const std::uint64_t allowed = std::min(size - offset, m_budget - m_read);
    first = first.first(static_cast<std::size_t>(std::min<std::uint64_t>(first.size(), allowed)));
    // With 100 bytes allowed, a first of 80 leaves 20 for second; with 60 allowed, first is cut to
    // 60 and second to none.
    second = second.first(
        static_cast<std::size_t>(std::min<std::uint64_t>(second.size(), allowed - first.size())));
    if (first.empty() && second.empty()) return {};
    return Counted(m_source.ReadAtInTwo(offset, first, second));
}

std::optional<std::vector<std::uint8_t>> BoundedReader::ReadUpTo(std::uint64_t offset,
                                                                 std::uint64_t length) {
    const std::uint64_t size = m_source.Size();
    if (offset > size) return std::nullopt;
    length = std::min(length, size - offset);
    // Compared after the cut at the file's end: asking 1000 bytes where 200 remain needs a budget
    // of 200. Refusing here also keeps the buffer below within the budget.
    if (length > m_budget - m_read) return std::nullopt;
    // No bytes, no buffer: the source is not asked.
    if (length == 0) return std::vector<std::uint8_t>{};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    const SourceRead got = Counted(m_source.ReadAt(offset, bytes));
    if (got.error != ByteError::None) return std::nullopt;
    bytes.resize(got.count);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> BoundedReader::Read(std::uint64_t offset,
                                                             std::uint64_t length) {
    auto bytes = ReadUpTo(offset, length);
    // ReadUpTo may have been cut at the file's end or by a short read; either way the bytes are
    // not the ones asked for.
    if (!bytes || bytes->size() != length) return std::nullopt;
    return bytes;
}

}  // namespace tolvane
