#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bytes/byte_source.h"
#include "bytes/byte_view.h"
#include "bytes/held_source.h"

namespace tolvane {

// Reads the chunk headers of a file (PNG's, WebP's) from the block in hand,
// so that a run of small chunks costs one read, not one each. A header past
// the block in hand is read with the bytes that follow it: a whole block
// when it lies within a block's reach of the one in hand (small chunks
// there), else a step's worth (it follows a long chunk, image data, whose
// like may follow it: reading a block at each would spend the budget on
// image data).
class BlockInHand {
public:
    static constexpr std::uint64_t kBlockSize = 1024;
    static constexpr std::uint64_t kStepSize = 64;

    explicit BlockInHand(BoundedReader& reader) : m_reader(reader) {}

    // Exactly length bytes from at (no more than a step's worth), valid
    // until the next call; nothing when the file, its budget or a read ends
    // sooner.
    std::optional<ByteView> Bytes(std::uint64_t at, std::uint64_t length);
    // Whether the length bytes from at are in hand (no read).
    bool Holds(std::uint64_t at, std::uint64_t length) const {
        return at >= m_at && at - m_at <= m_block.size() && length <= m_block.size() - (at - m_at);
    }
    // The last bytes of the file, up to length of them (fewer when the file
    // or the budget is shorter), as the block in hand; their file offset is
    // FileSize() less their count. Nothing when the read fails.
    std::optional<ByteView> Tail(std::uint64_t length);
    // The file, the block in hand served from memory (valid until the next
    // call of Bytes).
    HeldSource Source() { return HeldSource(m_reader, m_at, m_block); }
    // Up to length bytes from at (a chunk's data): those in hand, and as many
    // more as the budget lets be read. Nothing when a read fails.
    std::optional<std::vector<std::uint8_t>> Data(std::uint64_t at, std::uint64_t length);

private:
    BoundedReader& m_reader;
    std::vector<std::uint8_t> m_block;
    std::uint64_t m_at = 0;  // the file offset of the block's first byte
};

}  // namespace tolvane
