#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "bytes/byte_source.h"

namespace tolvane {

// Reads a source front to back from a start offset, a block at a time, as a
// stream would: single bytes come from the block in hand, and the part of a
// run of bytes past it is read straight into its place, together with the
// block that follows.
class SourceCursor {
public:
    static constexpr std::size_t kBlockSize = 4096;

    SourceCursor(ByteSource& source, std::uint64_t start) : m_source(source), m_next(start) {}

    // The next byte; nothing at the end of the source or when a read fails.
    std::optional<std::uint8_t> Byte();
    // Exactly bytes.size() next bytes; false when the source ends first or
    // a read fails.
    bool Take(std::span<std::uint8_t> bytes);

private:
    bool Fill();

    ByteSource& m_source;
    std::uint64_t m_next;  // the source offset after the block in hand
    std::array<std::uint8_t, kBlockSize> m_block{};
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    ByteError m_error = ByteError::None;
};

}  // namespace tolvane
