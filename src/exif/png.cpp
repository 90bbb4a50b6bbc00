// PNG: the EXIF block of an eXIf chunk, or of a "Raw profile type" text.

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/block_in_hand.h"
#include "bytes/byte_view.h"
#include "bytes/iso_box.h"
#include "exif/photo_readers.h"

namespace tolvane {

namespace {

constexpr unsigned kMaxChunks = 4096;
// The inflated text of a raw profile: two hex digits per byte, so an EXIF
// block of up to some 100 KiB.
constexpr std::size_t kMaxProfileText = 256 * 1024;

// The data of a zlib stream, inflated up to kMaxProfileText bytes; nothing
// when it is not one. A stream cut short gives what it held.
std::optional<std::string> Inflate(ByteView compressed) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    std::string text(kMaxProfileText, '\0');
    stream.next_in = compressed.data();
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(text.data());
    stream.avail_out = static_cast<uInt>(text.size());
    const int result = inflate(&stream, Z_FINISH);
    const std::size_t produced = text.size() - stream.avail_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END && result != Z_BUF_ERROR && result != Z_OK) return std::nullopt;
    text.resize(produced);
    return text;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A raw profile text: a line break, the profile's type ("exif" or "APP1"),
// a line break, the decimal length (after spaces), a line break, then the
// bytes as hex digits over many lines. The bytes it holds (fewer when the
// text ends sooner); nothing when it is not of that form.
std::optional<std::vector<std::uint8_t>> ProfileBytes(std::string_view text) {
    std::size_t at = text.find_first_not_of("\n\r");
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t typeEnd = text.find('\n', at);
    if (typeEnd == std::string_view::npos) return std::nullopt;
    at = text.find_first_not_of(" \t", typeEnd + 1);
    std::uint64_t length = 0;
    bool digits = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        length = length * 10 + static_cast<std::uint64_t>(text[at] - '0');
        if (length > kMaxProfileText) return std::nullopt;
        digits = true;
    }
    if (!digits) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (; at < text.size() && bytes.size() < length; ++at) {
        const int value = HexValue(text[at]);
        if (value < 0) {
            if (text[at] != '\n' && text[at] != '\r' && text[at] != ' ') return std::nullopt;
            continue;
        }
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | value));
            high = -1;
        }
    }
    return bytes;
}

bool IsRawProfileKeyword(std::string_view keyword) {
    return keyword == "Raw profile type exif" || keyword == "Raw profile type APP1";
}

// Where the text of an iTXt chunk's data begins, given where its
// compression flag lies (past the keyword and its 0), and whether the text
// is compressed; nothing when the data ends before it.
struct ItxtText {
    bool compressed;
    std::size_t at;
};
std::optional<ItxtText> ItxtTextOf(ByteView data, std::size_t flagAt) {
    const std::string_view all(reinterpret_cast<const char*>(data.data()), data.size());
    const auto compressed = data.U8(flagAt);
    const std::size_t languageEnd = all.find('\0', flagAt + 2);
    if (!compressed || languageEnd == std::string_view::npos) return std::nullopt;
    const std::size_t translatedEnd = all.find('\0', languageEnd + 1);
    if (translatedEnd == std::string_view::npos) return std::nullopt;
    return ItxtText{*compressed != 0, translatedEnd + 1};
}

// The profile text of a text chunk's data, inflated when compressed:
//   tEXt  keyword, 0, text
//   zTXt  keyword, 0, compression method (0), zlib stream
//   iTXt  keyword, 0, compression flag, compression method, language tag,
//         0, translated keyword, 0, text (a zlib stream when flagged)
// Nothing for another keyword.
std::optional<std::string> ProfileText(std::uint32_t type, ByteView data) {
    const std::string_view all(reinterpret_cast<const char*>(data.data()), data.size());
    const std::size_t keywordEnd = all.find('\0');
    if (keywordEnd == std::string_view::npos || !IsRawProfileKeyword(all.substr(0, keywordEnd)))
        return std::nullopt;
    const std::size_t at = keywordEnd + 1;
    if (type == FourCc("tEXt")) return std::string(all.substr(at));
    if (type == FourCc("zTXt")) return Inflate(data.From(at + 1));
    const auto text = ItxtTextOf(data, at);
    if (!text) return std::nullopt;
    if (text->compressed) return Inflate(data.From(text->at));
    return std::string(all.substr(text->at));
}

constexpr std::string_view kXmpKeyword = "XML:com.adobe.xmp";

// The packet of an XMP iTXt chunk's data (keyword "XML:com.adobe.xmp"),
// inflated when compressed; nothing when it is none.
std::optional<XmpPacket> XmpOf(ByteView data) {
    const std::string_view all(reinterpret_cast<const char*>(data.data()), data.size());
    if (all.substr(0, all.find('\0')) != kXmpKeyword) return std::nullopt;
    const auto text = ItxtTextOf(data, kXmpKeyword.size() + 1);
    if (!text) return std::nullopt;
    if (!text->compressed) {
        const ByteView packet = data.From(text->at);
        return XmpPacket(packet.data(), packet.data() + packet.size());
    }
    const auto inflated = Inflate(data.From(text->at));
    if (!inflated) return std::nullopt;
    return XmpPacket(inflated->begin(), inflated->end());
}

// Hands over a raw profile's block, when the chunk holds one.
void HandProfile(std::uint32_t type, ByteView data, ExifBlocks& found) {
    const auto text = ProfileText(type, data);
    if (!text) return;
    auto bytes = ProfileBytes(*text);
    if (!bytes) return;
    MemorySource block(bytes->data(), bytes->size());
    found.Block(block, 0, bytes->size(), DirectoryKind::Main);
}

constexpr std::uint32_t kIend = 0x49454E44;  // "IEND"
constexpr std::uint32_t kIdat = 0x49444154;  // "IDAT"
// The bytes read at the file's end for the chunks after the image data,
// beyond a chunk of image data as long as the first (an encoder writes its
// image data in chunks of one length, the last one shorter).
constexpr std::uint64_t kTrailingSize = 16 * 1024;

bool IsChunkType(ByteView type) {
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t c = type.data()[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

// The offsets, in file order, of the chunks between the image data and
// IEND, found from the last bytes of the file (tail, from file offset
// tailAt): IEND is the file's last 12 bytes, and the chunk before a chunk
// starts where a length, a type of four letters and the CRC (of the type
// and data) at the chunk's end agree, walked back to the last chunk of
// image data. Nothing when the chain does not reach it within the tail.
std::optional<std::vector<std::uint64_t>> TrailingChunks(ByteView tail, std::uint64_t tailAt) {
    if (tail.size() < 12 || tail.U32(tail.size() - 12, ByteOrder::BigEndian) != 0u ||
        tail.U32(tail.size() - 8, ByteOrder::BigEndian) != kIend)
        return std::nullopt;
    std::vector<std::uint64_t> chunks;
    for (std::size_t end = tail.size() - 12; end >= 12;) {
        std::optional<std::size_t> found;
        for (std::size_t start = end - 12;; --start) {
            const std::uint32_t length = *tail.U32(start, ByteOrder::BigEndian);
            if (length == end - start - 12 && IsChunkType(tail.From(start + 4))) {
                const ByteView typeAndData = tail.From(start + 4);
                const uLong crc = crc32(0, typeAndData.data(), static_cast<uInt>(length + 4));
                if (tail.U32(end - 4, ByteOrder::BigEndian) == static_cast<std::uint32_t>(crc)) {
                    found = start;
                    break;
                }
            }
            if (start == 0) break;
        }
        if (!found) return std::nullopt;
        if (tail.U32(*found + 4, ByteOrder::BigEndian) == kIdat) {
            std::reverse(chunks.begin(), chunks.end());
            return chunks;
        }
        chunks.push_back(tailAt + *found);
        end = *found;
    }
    return std::nullopt;
}

// Walks a PNG's chunks, handing over its EXIF block and its XMP packet.
class PngWalk {
public:
    PngWalk(BoundedReader& reader, ExifBlocks& found)
        : m_reader(reader), m_hand(reader), m_found(found) {}

    void Locate() {
        std::uint64_t at = 8;
        for (unsigned walked = 0; walked < kMaxChunks; ++walked) {
            const auto head = m_hand.Bytes(at, 8);
            if (!head) break;
            const std::uint64_t length = *head->U32(0, ByteOrder::BigEndian);
            const std::uint32_t type = *head->U32(4, ByteOrder::BigEndian);
            if (!m_tailTried && type == kIdat && !m_hand.Holds(at + 12 + length, 8)) {
                // A header past the image data's first chunk is not in hand:
                // the chunks after the image data are read from the file's
                // end at once, rather than a header past each chunk of it.
                m_tailTried = true;
                if (const auto trailing = Trailing(length)) {
                    for (const std::uint64_t chunk : *trailing) {
                        if (!Visit(chunk)) break;
                    }
                    break;
                }
            }
            if (!Visit(at)) break;
            at += 12 + length;
        }
    }

private:
    std::optional<std::vector<std::uint64_t>> Trailing(std::uint64_t imageChunkLength) {
        const auto tail = m_hand.Tail(12 + imageChunkLength + kTrailingSize);
        if (!tail) return std::nullopt;
        return TrailingChunks(*tail, m_reader.FileSize() - tail->size());
    }

    // Reads the chunk at at; false when the walk ends there: at IEND, a
    // chunk passing the file's end, a failed read, or all that is wanted
    // found.
    bool Visit(std::uint64_t at) {
        const auto head = m_hand.Bytes(at, 8);
        if (!head) return false;
        const std::uint64_t length = *head->U32(0, ByteOrder::BigEndian);
        const std::uint32_t type = *head->U32(4, ByteOrder::BigEndian);
        const std::uint64_t dataBegin = at + 8;
        if (length > m_reader.FileSize() - dataBegin || type == kIend) return false;
        if (type == FourCc("eXIf") && !m_exifRead) {
            HeldSource file = m_hand.Source();
            m_found.Block(file, dataBegin, dataBegin + length, DirectoryKind::Main);
            m_exifRead = true;
        } else if (type == FourCc("tEXt") || type == FourCc("zTXt") || type == FourCc("iTXt")) {
            // The keyword comes first; a text is read whole only when it is
            // wanted: a profile while no EXIF block was read, an XMP packet
            // when asked for.
            const auto keyword = m_hand.Bytes(dataBegin, std::min<std::uint64_t>(length, 22));
            if (!keyword) return false;
            const std::string_view word(reinterpret_cast<const char*>(keyword->data()),
                                        keyword->size());
            const std::string_view name = word.substr(0, word.find('\0'));
            const bool profile = !m_exifRead && IsRawProfileKeyword(name);
            const bool packet = m_found.WantsXmp() && type == FourCc("iTXt") &&
                                name == kXmpKeyword && length <= m_reader.BudgetLeft();
            if (profile || packet) {
                // A profile's hex text cut at the budget may still hold the
                // directories; a packet is taken whole or not at all.
                const auto data = m_hand.Data(dataBegin, length);
                if (!data) return false;
                const ByteView bytes{const_cast<std::uint8_t*>(data->data()), data->size()};
                if (profile) {
                    HandProfile(type, bytes, m_found);
                    m_exifRead = m_found.HasDate();
                }
                if (packet && data->size() == length) {
                    if (const auto inPacket = XmpOf(bytes))
                        m_found.Xmp(ByteView{const_cast<std::uint8_t*>(inPacket->data()),
                                             inPacket->size()});
                }
            }
        }
        return !(m_exifRead && !m_found.WantsXmp());
    }

    BoundedReader& m_reader;
    BlockInHand m_hand;
    ExifBlocks& m_found;
    bool m_exifRead = false;
    bool m_tailTried = false;
};

}  // namespace

// PNG: an 8-byte signature, then chunks: a u32 big-endian data length, the
// four-letter type, the data, a 4-byte CRC; IEND ends the file. eXIf holds
// a bare TIFF block (tolerated: "Exif\0\0" before it), before or after the
// image data (consecutive IDAT chunks). An iTXt chunk of keyword
// "XML:com.adobe.xmp" holds the XMP packet. The headers before the image
// data are read from the block in hand, those after it from the file's end.
void LocatePngBlocks(BoundedReader& reader, ExifBlocks& found) { PngWalk(reader, found).Locate(); }

}  // namespace tolvane
