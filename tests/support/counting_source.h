#pragma once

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

}  // namespace tolvane::test
