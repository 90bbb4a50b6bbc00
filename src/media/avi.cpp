#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "bytes/byte_view.h"
#include "media/container_readers.h"
#include "media/moment_values.h"

namespace tolvane {

namespace {

// RIFF: the file is one "RIFF" chunk, a u32 little-endian size (the eight
// bytes of the chunk's head excluded) and the form type "AVI ", then chunks
// of a four-character ID, a u32 little-endian size and the data, padded to an
// even length. A "LIST" chunk's data starts with its list type ("hdrl" for
// the headers, "movi" for the media) and holds chunks of its own. Cameras
// write their local recording time as the text of an "IDIT" chunk, inside
// the header list or beside it.
struct Chunk {
    std::string_view id;
    std::string_view listType;  // empty unless a list
    std::uint64_t dataBegin = 0;
    std::uint64_t dataSize = 0;
    std::uint64_t next = 0;  // the padded end
};

// A date text is some thirty bytes; anything longer is not one.
constexpr std::uint64_t kMaxDateTextSize = 64;
// More chunks than a camera writes before its date; a longer run is read
// only this far.
constexpr unsigned kMaxChunks = 4096;

std::optional<Chunk> ReadChunk(BoundedReader& reader, std::uint64_t offset, std::uint64_t end,
                               std::array<char, 12>& head) {
    if (offset > end || end - offset < 8) return std::nullopt;
    auto bytes = reader.ReadUpTo(offset, std::min<std::uint64_t>(12, end - offset));
    if (!bytes) return std::nullopt;
    const ByteView view{bytes->data(), bytes->size()};
    const auto size = view.U32(4, ByteOrder::LittleEndian);
    if (!size || *size > end - offset - 8) return std::nullopt;
    std::copy(bytes->begin(), bytes->end(), head.begin());
    Chunk chunk;
    chunk.id = std::string_view(head.data(), 4);
    if (chunk.id == "LIST" && *size >= 4 && bytes->size() >= 12) {
        chunk.listType = std::string_view(head.data() + 8, 4);
    }
    chunk.dataBegin = offset + 8;
    chunk.dataSize = *size;
    chunk.next = std::min(end, chunk.dataBegin + *size + (*size & 1));
    return chunk;
}

std::optional<MediaMoment> DateOf(BoundedReader& reader, const Chunk& chunk) {
    if (chunk.dataSize > kMaxDateTextSize) return std::nullopt;
    auto text = reader.Read(chunk.dataBegin, chunk.dataSize);
    if (!text) return std::nullopt;
    return ParseAviDateText(
        std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
}

// The IDIT chunk among the chunks from begin to end, looking also inside
// the header list (one level down only). Each step moves past a whole chunk
// of at least eight bytes.
std::optional<MediaMoment> FindDate(BoundedReader& reader, std::uint64_t begin, std::uint64_t end,
                                    bool inHeaderList) {
    std::array<char, 12> head{};
    std::uint64_t at = begin;
    for (unsigned walked = 0; at < end && walked < kMaxChunks; ++walked) {
        const auto chunk = ReadChunk(reader, at, end, head);
        if (!chunk) return std::nullopt;
        if (chunk->id == "IDIT") return DateOf(reader, *chunk);
        if (!inHeaderList && chunk->listType == "hdrl") {
            if (auto date = FindDate(reader, chunk->dataBegin + 4,
                                     chunk->dataBegin + chunk->dataSize, true)) {
                return date;
            }
        }
        at = chunk->next;
    }
    return std::nullopt;
}

}  // namespace

std::optional<MediaMoment> ReadAviMoment(BoundedReader& reader) {
    auto head = reader.Read(0, 12);
    if (!head) return std::nullopt;
    const auto riffSize = ByteView{head->data(), head->size()}.U32(4, ByteOrder::LittleEndian);
    if (!riffSize || *riffSize < 4 || *riffSize > reader.FileSize() - 8) return std::nullopt;
    return FindDate(reader, 12, 8 + std::uint64_t{*riffSize}, false);
}

}  // namespace tolvane
