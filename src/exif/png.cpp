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
    std::size_t at = keywordEnd + 1;
    if (type == FourCc("tEXt")) return std::string(all.substr(at));
    if (type == FourCc("zTXt")) return Inflate(data.From(at + 1));
    const auto compressed = data.U8(at);
    const std::size_t languageEnd = all.find('\0', at + 2);
    if (!compressed || languageEnd == std::string_view::npos) return std::nullopt;
    const std::size_t translatedEnd = all.find('\0', languageEnd + 1);
    if (translatedEnd == std::string_view::npos) return std::nullopt;
    at = translatedEnd + 1;
    if (*compressed != 0) return Inflate(data.From(at));
    return std::string(all.substr(at));
}

constexpr std::string_view kXmpKeyword = "XML:com.adobe.xmp";

// The packet of an XMP iTXt chunk's data (keyword "XML:com.adobe.xmp"),
// inflated when compressed; nothing when it is none.
std::optional<XmpPacket> XmpOf(ByteView data) {
    const std::string_view all(reinterpret_cast<const char*>(data.data()), data.size());
    if (all.substr(0, all.find('\0')) != kXmpKeyword) return std::nullopt;
    std::size_t at = kXmpKeyword.size() + 1;
    const auto compressed = data.U8(at);
    const std::size_t languageEnd = all.find('\0', at + 2);
    if (!compressed || languageEnd == std::string_view::npos) return std::nullopt;
    const std::size_t translatedEnd = all.find('\0', languageEnd + 1);
    if (translatedEnd == std::string_view::npos) return std::nullopt;
    at = translatedEnd + 1;
    if (*compressed == 0) {
        const ByteView packet = data.From(at);
        return XmpPacket(packet.data(), packet.data() + packet.size());
    }
    const auto inflated = Inflate(data.From(at));
    if (!inflated) return std::nullopt;
    return XmpPacket(inflated->begin(), inflated->end());
}

// The times of a raw profile's block; false when the chunk holds none.
bool ProfileTimes(std::uint32_t type, ByteView data, TiffVisitor& visitor) {
    const auto text = ProfileText(type, data);
    if (!text) return false;
    auto bytes = ProfileBytes(*text);
    if (!bytes) return false;
    MemorySource block(bytes->data(), bytes->size());
    return WalkTiffBlock(block, 0, bytes->size(), DirectoryKind::Main, visitor);
}

}  // namespace

// PNG: an 8-byte signature, then chunks: a u32 big-endian data length, the
// four-letter type, the data, a 4-byte CRC; IEND ends the file. eXIf holds
// a bare TIFF block (tolerated: "Exif\0\0" before it), before or after the
// image data. An iTXt chunk of keyword "XML:com.adobe.xmp" holds the XMP
// packet. The headers are read from the block in hand.
ExifTimes ReadPngTimes(BoundedReader& reader, XmpPacket* xmp) {
    ExifTimesCollector collector(ExifTimesRule::ExifDirectoryFirst);
    BlockInHand hand(reader);
    bool exifRead = false;
    std::uint64_t at = 8;
    for (unsigned walked = 0; walked < kMaxChunks; ++walked) {
        const auto head = hand.Bytes(at, 8);
        if (!head) break;
        const std::uint64_t length = *head->U32(0, ByteOrder::BigEndian);
        const std::uint32_t type = *head->U32(4, ByteOrder::BigEndian);
        const std::uint64_t dataBegin = at + 8;
        if (length > reader.FileSize() - dataBegin || type == FourCc("IEND")) break;
        if (type == FourCc("eXIf") && !exifRead) {
            HeldSource file = hand.Source();
            WalkTiffBlock(file, dataBegin, dataBegin + length, DirectoryKind::Main, collector);
            exifRead = true;
        } else if (type == FourCc("tEXt") || type == FourCc("zTXt") || type == FourCc("iTXt")) {
            // The keyword comes first; a text is read whole only when it is
            // wanted: a profile while no EXIF block was read, an XMP packet
            // when asked for.
            const auto keyword = hand.Bytes(dataBegin, std::min<std::uint64_t>(length, 22));
            if (!keyword) break;
            const std::string_view word(reinterpret_cast<const char*>(keyword->data()),
                                        keyword->size());
            const std::string_view name = word.substr(0, word.find('\0'));
            const bool profile = !exifRead && IsRawProfileKeyword(name);
            const bool packet = xmp != nullptr && xmp->empty() && type == FourCc("iTXt") &&
                                name == kXmpKeyword && length <= reader.BudgetLeft();
            if (profile || packet) {
                // A profile's hex text cut at the budget may still hold the
                // directories; a packet is taken whole or not at all.
                const auto data = hand.Data(dataBegin, length);
                if (!data) break;
                const ByteView bytes{const_cast<std::uint8_t*>(data->data()), data->size()};
                if (profile && ProfileTimes(type, bytes, collector))
                    exifRead = collector.Times().date.has_value();
                if (packet && data->size() == length) {
                    if (auto found = XmpOf(bytes)) *xmp = std::move(*found);
                }
            }
        }
        if (exifRead && (xmp == nullptr || !xmp->empty())) break;
        at = dataBegin + length + 4;
    }
    return collector.Times();
}

}  // namespace tolvane
