/*
 * Keeps one block of the file in memory and answers small reads from it, moving it forward by a
 * new read when a request falls outside. Bytes and Tail replace the block, while Data copies out
 * and leaves it in place.
 */
#include "bytes/block_in_hand.h"

#include <algorithm>

namespace tolvane {

std::optional<ByteView> BlockInHand::Bytes(std::uint64_t at, std::uint64_t length) {
    const std::uint64_t blockEnd = m_at + m_block.size();
    if (at >= m_at && at <= blockEnd && length <= blockEnd - at) {
        return ByteView{m_block.data() + (at - m_at), static_cast<std::size_t>(length)};
    }
    // With a block ending at 1024, a header at 1500 is 476 bytes on and reads 1024; one at 5000
    // reads 64, as does one before the block.
    const bool near = m_block.empty() || (at >= blockEnd && at - blockEnd < kBlockSize);
    const std::uint64_t wanted = std::max(length, near ? kBlockSize : kStepSize);
    const std::uint64_t size = m_reader.FileSize();
    if (at > size || length > size - at) return std::nullopt;
    m_block.resize(static_cast<std::size_t>(std::min(wanted, size - at)));
    m_at = at;
    const SourceRead got = m_reader.ReadAt(at, m_block);
    // Cut to what came, so Holds never counts bytes that were not read.
    m_block.resize(got.count);
    if (got.error != ByteError::None || got.count < length) return std::nullopt;
    return ByteView{m_block.data(), static_cast<std::size_t>(length)};
}

std::optional<ByteView> BlockInHand::Tail(std::uint64_t length) {
    const std::uint64_t size = m_reader.FileSize();
    const std::uint64_t wanted = std::min({length, size, m_reader.BudgetLeft()});
    m_at = size - wanted;
    m_block.resize(static_cast<std::size_t>(wanted));
    const SourceRead got = m_reader.ReadAt(m_at, m_block);
    if (got.error != ByteError::None || got.count < wanted) {
        m_block.clear();
        return std::nullopt;
    }
    return ByteView{m_block.data(), m_block.size()};
}

std::optional<std::vector<std::uint8_t>> BlockInHand::Data(std::uint64_t at, std::uint64_t length) {
    // Bounds the buffer by what could be had, however large a length the file claims; bytes in
    // hand cost no budget.
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min(length, m_reader.BudgetLeft() + m_block.size())));
    HeldSource file = Source();
    const SourceRead got = file.ReadAt(at, bytes);
    if (got.error != ByteError::None) return std::nullopt;
    bytes.resize(got.count);
    return bytes;
}

}  // namespace tolvane
