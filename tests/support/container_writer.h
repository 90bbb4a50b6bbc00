#pragma once

// Writes small video container files in memory, as cameras and phones lay
// them out, for the media reader's tests and its fuzz seed corpus. Only the
// parts the reader looks at carry real values; media data is a few bytes.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::media_fixture {

using Bytes = std::vector<std::uint8_t>;

inline void PutBigEndian(Bytes& out, std::uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutLittleEndian(Bytes& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutText(Bytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// ---- ISO base media (MP4, MOV) ----

// Seconds since 1904-01-01 UTC of a moment in seconds since 1970.
inline std::uint64_t Since1904(std::int64_t unixSeconds) {
    return static_cast<std::uint64_t>(unixSeconds + 2082844800);
}

inline Bytes BoxOfType(std::uint32_t type, const Bytes& content) {
    Bytes out;
    PutBigEndian(out, content.size() + 8, 4);
    PutBigEndian(out, type, 4);
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

inline std::uint32_t FourCc(std::string_view code) {
    std::uint32_t value = 0;
    for (char c : code) value = value << 8 | static_cast<std::uint8_t>(c);
    return value;
}

inline Bytes Box(std::string_view type, const Bytes& content) {
    return BoxOfType(FourCc(type), content);
}

// A box with the 64-bit size form.
inline Bytes LargeBox(std::string_view type, const Bytes& content) {
    Bytes out;
    PutBigEndian(out, 1, 4);
    PutText(out, type);
    PutBigEndian(out, content.size() + 16, 8);
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

inline Bytes FileType(std::string_view brand = "isom") {
    Bytes content = Text(brand);
    PutBigEndian(content, 0x200, 4);
    PutText(content, brand);
    PutText(content, "mp41");
    return Box("ftyp", content);
}

// The content of an mvhd (100 bytes in version 0, 112 in version 1) or an
// mdhd: version, flags, creation and modification times, time scale,
// duration, and zeros for the rest.
inline Bytes TimeHeader(int version, std::uint64_t created, std::size_t restBytes) {
    Bytes out;
    PutBigEndian(out, static_cast<std::uint64_t>(version) << 24, 4);
    const int width = version == 1 ? 8 : 4;
    PutBigEndian(out, created, width);
    PutBigEndian(out, created, width);
    PutBigEndian(out, 600, 4);
    PutBigEndian(out, 6000, width);
    out.resize(out.size() + restBytes, 0);
    return out;
}

inline Bytes MovieHeader(int version, std::uint64_t created) {
    return Box("mvhd", TimeHeader(version, created, 80));
}

inline Bytes MediaHeader(int version, std::uint64_t created) {
    return Box("mdhd", TimeHeader(version, created, 4));
}

inline Bytes Track(int version, std::uint64_t mediaCreated) {
    const Bytes trackHeader = Box("tkhd", Bytes(84, 0));
    return Box("trak", Join({trackHeader, Box("mdia", Join({MediaHeader(version, mediaCreated),
                                                            Box("hdlr", Bytes(25, 0))}))}));
}

// QuickTime metadata as Apple devices write it: a handler, the keys (a
// model name first, the creation date second) and the values.
inline Bytes AppleMeta(std::string_view creationDate) {
    Bytes handler(8, 0);
    PutText(handler, "mdta");
    handler.resize(25, 0);
    const auto key = [](std::string_view name) {
        Bytes out;
        PutBigEndian(out, name.size() + 8, 4);
        PutText(out, "mdta");
        PutText(out, name);
        return out;
    };
    Bytes keys(4, 0);
    PutBigEndian(keys, 2, 4);
    keys = Join({keys, key("com.apple.quicktime.model"), key("com.apple.quicktime.creationdate")});
    const auto value = [](std::string_view text) {
        Bytes data;
        PutBigEndian(data, 1, 4);  // UTF-8
        PutBigEndian(data, 0, 4);
        PutText(data, text);
        return Box("data", data);
    };
    const Bytes items = Join({BoxOfType(1, value("iPhone 12")), BoxOfType(2, value(creationDate))});
    return Box("meta", Join({Box("hdlr", handler), Box("keys", keys), Box("ilst", items)}));
}

inline Bytes Movie(std::initializer_list<Bytes> children) { return Box("moov", Join(children)); }

// A file with the movie first or last around some media data.
inline Bytes IsoFile(const Bytes& moov, bool moovFirst = true) {
    const Bytes mdat = Box("mdat", Bytes(64, 0x55));
    return moovFirst ? Join({FileType(), moov, mdat}) : Join({FileType(), mdat, moov});
}

// ---- Matroska, WebM ----

// An element with an 8-byte size, or the unknown size.
inline Bytes Element(std::uint32_t id, const Bytes& content, bool unknownSize = false) {
    Bytes out;
    int idBytes = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
    PutBigEndian(out, id, idBytes);
    out.push_back(0x01);
    PutBigEndian(out, unknownSize ? 0x00FFFFFFFFFFFFFFull : content.size(), 7);
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

inline Bytes UnsignedElement(std::uint32_t id, std::uint64_t value) {
    Bytes content;
    PutBigEndian(content, value, 8);
    return Element(id, content);
}

// Nanoseconds since 2001-01-01 UTC of a moment in seconds since 1970.
inline std::int64_t Since2001Nanoseconds(std::int64_t unixSeconds) {
    return (unixSeconds - 978307200) * 1000000000;
}

// An EBML header, then a Segment with a seek head, the Info (time scale,
// the date when given), the tracks and one cluster.
inline Bytes MatroskaFile(std::optional<std::int64_t> dateNanoseconds,
                          bool unknownSegmentSize = false, std::string_view docType = "matroska") {
    const Bytes header =
        Element(0x1A45DFA3, Join({UnsignedElement(0x4286, 1), Element(0x4282, Text(docType))}));
    Bytes info = UnsignedElement(0x2AD7B1, 1000000);
    if (dateNanoseconds) {
        info = Join({info, UnsignedElement(0x4461, static_cast<std::uint64_t>(*dateNanoseconds))});
    }
    info = Join({info, Element(0x4D80, Text("writer"))});
    const Bytes segment = Join({Element(0x114D9B74, Bytes(20, 0)), Element(0xEC, Bytes(10, 0)),
                                Element(0x1549A966, info), Element(0x1654AE6B, Bytes(30, 0)),
                                Element(0x1F43B675, Bytes(40, 0x55))});
    return Join({header, Element(0x18538067, segment, unknownSegmentSize)});
}

// ---- ASF (WMV) ----

inline Bytes Guid(std::initializer_list<std::uint8_t> bytes) { return Bytes(bytes); }

inline const Bytes kAsfHeaderGuid = Guid({0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6,
                                          0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C});
inline const Bytes kAsfFilePropertiesGuid = Guid({0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                                  0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65});
inline const Bytes kAsfStreamPropertiesGuid =
    Guid({0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11, 0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53,
          0x65});
inline const Bytes kAsfDataGuid = Guid({0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9,
                                        0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C});

inline Bytes AsfObject(const Bytes& guid, const Bytes& content) {
    Bytes out = guid;
    PutLittleEndian(out, content.size() + 24, 8);
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// 100-ns ticks since 1601-01-01 UTC of a moment in seconds since 1970.
inline std::uint64_t Since1601Ticks(std::int64_t unixSeconds) {
    return static_cast<std::uint64_t>(unixSeconds + 11644473600) * 10000000;
}

// A header with a stream properties object before the file properties
// object that holds the creation date, then a data object.
inline Bytes AsfFile(std::uint64_t creationTicks) {
    Bytes properties(16, 0xAB);         // file ID
    PutLittleEndian(properties, 0, 8);  // file size
    PutLittleEndian(properties, creationTicks, 8);
    properties.resize(80, 0);  // packets, durations, preroll, flags, packet sizes, bit rate
    const Bytes objects = Join({AsfObject(kAsfStreamPropertiesGuid, Bytes(54, 0)),
                                AsfObject(kAsfFilePropertiesGuid, properties)});
    Bytes headerContent;
    PutLittleEndian(headerContent, 2, 4);
    headerContent.push_back(1);
    headerContent.push_back(2);
    headerContent = Join({headerContent, objects});
    return Join({AsfObject(kAsfHeaderGuid, headerContent), AsfObject(kAsfDataGuid, Bytes(26, 0))});
}

// ---- AVI ----

inline Bytes Chunk(std::string_view id, const Bytes& data) {
    Bytes out = Text(id);
    PutLittleEndian(out, data.size(), 4);
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2) out.push_back(0);
    return out;
}

inline Bytes List(std::string_view type, const Bytes& chunks) {
    return Chunk("LIST", Join({Text(type), chunks}));
}

enum class IditPlace { None, InHeaderList, AfterHeaderList };

// RIFF AVI with the header list (main header, one stream list) and the
// media list; the date text as an IDIT chunk where asked.
inline Bytes AviFile(std::string_view dateText, IditPlace place) {
    const Bytes idit = place == IditPlace::None ? Bytes() : Chunk("IDIT", Text(dateText));
    const Bytes streams = List("strl", Chunk("strh", Bytes(56, 0)));
    const Bytes headers = List("hdrl", Join({Chunk("avih", Bytes(56, 0)), streams,
                                             place == IditPlace::InHeaderList ? idit : Bytes()}));
    const Bytes body =
        Join({Text("AVI "), headers, place == IditPlace::AfterHeaderList ? idit : Bytes(),
              List("movi", Chunk("00dc", Bytes(33, 0x55)))});
    return Chunk("RIFF", body);
}

}  // namespace tolvane::media_fixture
