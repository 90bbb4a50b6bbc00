#pragma once

#include <cstdint>
#include <span>

#include "bytes/byte_source.h"

namespace tolvane {

// A source some of whose bytes are already in hand (the block a reader read
// to tell the file's kind, or to walk its chunks): reads of them are served
// from memory, and only the rest is read from the source, in one read.
class HeldSource : public ByteSource {
public:
    HeldSource(ByteSource& source, std::uint64_t heldAt, std::span<const std::uint8_t> held)
        : m_source(source), m_heldAt(heldAt), m_held(held) {}
    std::uint64_t Size() const override { return m_source.Size(); }
    SourceRead ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
    SourceRead ReadAtInTwo(std::uint64_t offset, std::span<std::uint8_t> first,
                           std::span<std::uint8_t> second) override;

private:
    // How many bytes from offset are in hand.
    std::size_t InHand(std::uint64_t offset, std::size_t wanted) const;

    ByteSource& m_source;
    std::uint64_t m_heldAt;
    std::span<const std::uint8_t> m_held;
};

}  // namespace tolvane
