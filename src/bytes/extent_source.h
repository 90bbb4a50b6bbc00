#pragma once

#include <cstdint>
#include <vector>

#include "bytes/byte_source.h"

namespace tolvane {

// One run of bytes of another source.
struct Extent {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// Runs of another source's bytes read as one source, in the order given:
// an item stored in pieces, or a block cut out of a larger file. Extents are
// taken as given; a read reaches only as far as the other source holds.
class ExtentSource : public ByteSource {
public:
    ExtentSource(ByteSource& inner, std::vector<Extent> extents);
    std::uint64_t Size() const override { return m_size; }
    SourceRead ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;

private:
    ByteSource& m_inner;
    std::vector<Extent> m_extents;
    std::uint64_t m_size = 0;
};

}  // namespace tolvane
