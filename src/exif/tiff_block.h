#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "bytes/byte_source.h"
#include "bytes/byte_view.h"

namespace tolvane {

// The bytes of one TIFF block (an EXIF block from its byte-order mark on),
// by offsets counted from its first byte. Nothing outside the block is given.
class TiffBlock {
public:
    virtual ~TiffBlock() = default;
    virtual std::uint64_t Size() const = 0;
    // Exactly length bytes from offset, valid as long as the block lives;
    // nothing when they pass the block's end or cannot be read.
    virtual std::optional<ByteView> Bytes(std::uint64_t offset, std::uint64_t length) = 0;
    // The bytes from offset up to at most length of them, fewer where the
    // block ends; nothing past its end.
    std::optional<ByteView> BytesUpTo(std::uint64_t offset, std::uint64_t length);
};

// A block held in memory: a JPEG file's APP1 segment, a PNG's decoded text.
class MemoryTiffBlock : public TiffBlock {
public:
    explicit MemoryTiffBlock(ByteView block) : m_block(block) {}
    std::uint64_t Size() const override { return m_block.size(); }
    std::optional<ByteView> Bytes(std::uint64_t offset, std::uint64_t length) override {
        return m_block.Slice(offset, length);
    }
    ByteView View() const { return m_block; }

private:
    ByteView m_block;
};

// A block that lies in a source from begin to end, read as its directories
// and values are asked for: a photo's block costs the bytes of what is read
// in it, not its thumbnail's. Each read takes at least kReadAhead bytes (to
// the block's end), so that a directory and the values after it, as cameras
// lay them out, cost one read; the bytes read stay until the block goes.
class SourceTiffBlock : public TiffBlock {
public:
    static constexpr std::uint64_t kReadAhead = 512;

    SourceTiffBlock(ByteSource& source, std::uint64_t begin, std::uint64_t end)
        : m_source(source), m_begin(begin), m_end(end < begin ? begin : end) {}
    std::uint64_t Size() const override { return m_end - m_begin; }
    std::optional<ByteView> Bytes(std::uint64_t offset, std::uint64_t length) override;
    // Moves the block's first byte count bytes on (past a header in front
    // of it); the bytes already read stay at hand.
    void Skip(std::uint64_t count) { m_begin += std::min(count, Size()); }

private:
    struct Piece {
        std::uint64_t at;  // in the source
        std::vector<std::uint8_t> bytes;
    };

    ByteSource& m_source;
    std::uint64_t m_begin;
    std::uint64_t m_end;
    std::deque<Piece> m_pieces;
};

}  // namespace tolvane
