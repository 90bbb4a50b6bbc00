/*
 * Serves ranges of a TIFF block from pieces already read, or by a new read that is then kept.
 * Pieces are keyed by source offset, so they still match after Skip moves the block's begin.
 */
#include "exif/tiff_block.h"

#include <algorithm>

namespace tolvane {

std::optional<ByteView> TiffBlock::BytesUpTo(std::uint64_t offset, std::uint64_t length) {
    if (offset > Size()) return std::nullopt;
    return Bytes(offset, std::min(length, Size() - offset));
}

std::optional<ByteView> SourceTiffBlock::Bytes(std::uint64_t offset, std::uint64_t length) {
    const std::uint64_t size = Size();
    // Subtracting from size, rather than adding offset and length, keeps huge values from wrapping
    // round.
    if (offset > size || length > size - offset) return std::nullopt;
    const std::uint64_t at = m_begin + offset;
    for (Piece& piece : m_pieces) {
        if (at >= piece.at && at - piece.at <= piece.bytes.size() &&
            length <= piece.bytes.size() - (at - piece.at)) {
            return ByteView{piece.bytes.data() + (at - piece.at), static_cast<std::size_t>(length)};
        }
    }
    // With 200 bytes left in the block, a request for 12 reads 200, not 512.
    const std::uint64_t wanted = std::min(std::max(length, kReadAhead), size - offset);
    Piece piece{at, std::vector<std::uint8_t>(static_cast<std::size_t>(wanted))};
    const SourceRead got = m_source.ReadAt(at, piece.bytes);
    if (got.error != ByteError::None || got.count < length) return std::nullopt;
    piece.bytes.resize(got.count);
    // A deque's push_back leaves its earlier elements in place, so views already given out stay
    // valid.
    m_pieces.push_back(std::move(piece));
    return ByteView{m_pieces.back().bytes.data(), static_cast<std::size_t>(length)};
}

}  // namespace tolvane
