#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "bytes/byte_source.h"

namespace tolvane::test {

// Passes a reader's reads on to another source, counting the reads and the
// bytes they return.
class CountingSource : public ByteSource {
public:
    explicit CountingSource(ByteSource& inner) : m_inner(inner) {}
    std::uint64_t Size() const override { return m_inner.Size(); }
    SourceRead ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
        const SourceRead got = m_inner.ReadAt(offset, bytes);
        m_bytes += got.count;
        ++m_reads;
        return got;
    }
    // A read into two buffers is one read when the source behind makes it one.
    SourceRead ReadAtInTwo(std::uint64_t offset, std::span<std::uint8_t> first,
                           std::span<std::uint8_t> second) override {
        const SourceRead got = m_inner.ReadAtInTwo(offset, first, second);
        m_bytes += got.count;
        ++m_reads;
        return got;
    }
    std::uint64_t Bytes() const { return m_bytes; }
    std::uint64_t Reads() const { return m_reads; }

private:
    ByteSource& m_inner;
    std::uint64_t m_bytes = 0;
    std::uint64_t m_reads = 0;
};

// Passes reads on to another source, but fails every read that reaches
// past a byte offset, as the system fails it with an errno (EINTR: a signal
// broke it off).
class FailingSource : public ByteSource {
public:
    FailingSource(ByteSource& inner, std::uint64_t failFrom, int number)
        : m_inner(inner), m_failFrom(failFrom), m_number(number) {}
    std::uint64_t Size() const override { return m_inner.Size(); }
    SourceRead ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
        if (offset + bytes.size() > m_failFrom) {
            return {0, m_number == EINTR ? ByteError::Interrupted : ByteError::Failed, m_number};
        }
        return m_inner.ReadAt(offset, bytes);
    }

private:
    ByteSource& m_inner;
    std::uint64_t m_failFrom;
    int m_number;
};

}  // namespace tolvane::test
