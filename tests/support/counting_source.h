#pragma once

#include <cstddef>
#include <cstdint>

#include "media/media_source.h"

namespace tolvane::test {

// Passes a reader's reads on to another source, counting the reads and the
// bytes they return.
class CountingSource : public MediaSource {
public:
    explicit CountingSource(MediaSource& inner) : m_inner(inner) {}
    std::uint64_t Size() const override { return m_inner.Size(); }
    long long ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) override {
        const long long got = m_inner.ReadAt(offset, buffer, length);
        if (got > 0) m_bytes += static_cast<std::uint64_t>(got);
        ++m_reads;
        return got;
    }
    std::uint64_t Bytes() const { return m_bytes; }
    std::uint64_t Reads() const { return m_reads; }

private:
    MediaSource& m_inner;
    std::uint64_t m_bytes = 0;
    std::uint64_t m_reads = 0;
};

}  // namespace tolvane::test
