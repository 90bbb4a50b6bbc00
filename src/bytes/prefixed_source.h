#pragma once

#include <cstdint>
#include <span>

#include "bytes/byte_source.h"

namespace tolvane {

// A source whose first bytes are already in hand (read to tell its kind):
// reads of them are served from memory, and only the rest is read from the
// source, in the same one read.
class PrefixedSource : public ByteSource {
public:
    PrefixedSource(ByteSource& source, std::span<const std::uint8_t> head)
        : m_source(source), m_head(head) {}
    std::uint64_t Size() const override { return m_source.Size(); }
    SourceRead ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
    SourceRead ReadAtInTwo(std::uint64_t offset, std::span<std::uint8_t> first,
                           std::span<std::uint8_t> second) override;

private:
    ByteSource& m_source;
    std::span<const std::uint8_t> m_head;
};

}  // namespace tolvane
