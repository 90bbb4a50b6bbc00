#include <algorithm>
#include <cstdint>
#include <string_view>

#include "bytes/byte_view.h"
#include "media/container_readers.h"
#include "media/moment_values.h"

namespace tolvane {

namespace {

// ISO base media box: a u32 big-endian size (header included) and a
// four-character type; size 1 means a u64 size follows the type, size 0 that
// the box runs to the end of its parent (of the file at the top level).
struct Box {
    std::uint32_t type = 0;
    std::uint64_t contentBegin = 0;
    std::uint64_t end = 0;
};

constexpr std::uint32_t FourCc(std::string_view code) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

constexpr std::string_view kAppleCreationDateKey = "com.apple.quicktime.creationdate";
// The keys box is read whole; a camera's holds a few hundred bytes.
constexpr std::uint64_t kMaxKeysSize = 8 * 1024;
// A date text is some thirty bytes; anything longer is not one.
constexpr std::uint64_t kMaxDateValueSize = 64;

// The box at offset inside a parent ending at parentEnd. Nothing when its
// header does not fit, or its size is smaller than its header or passes the
// parent's end.
std::optional<Box> ReadBox(BoundedReader& reader, std::uint64_t offset, std::uint64_t parentEnd) {
    if (offset > parentEnd || parentEnd - offset < 8) return std::nullopt;
    auto head = reader.ReadUpTo(offset, std::min<std::uint64_t>(16, parentEnd - offset));
    if (!head) return std::nullopt;
    const ByteView view{head->data(), head->size()};
    const auto size32 = view.U32(0, ByteOrder::BigEndian);
    const auto type = view.U32(4, ByteOrder::BigEndian);
    if (!size32 || !type) return std::nullopt;
    std::uint64_t headerSize = 8;
    std::uint64_t size = *size32;
    if (*size32 == 1) {
        const auto large = view.U64(8, ByteOrder::BigEndian);
        if (!large) return std::nullopt;
        headerSize = 16;
        size = *large;
    } else if (*size32 == 0) {
        size = parentEnd - offset;
    }
    if (size < headerSize || size > parentEnd - offset) return std::nullopt;
    return Box{*type, offset + headerSize, offset + size};
}

// The first box of a type among the boxes from begin to end. Every step
// moves past a whole box of at least eight bytes, so the walk ends; it reads
// only headers.
std::optional<Box> FindBox(BoundedReader& reader, std::uint64_t begin, std::uint64_t end,
                           std::uint32_t type) {
    std::uint64_t at = begin;
    while (at < end) {
        const auto box = ReadBox(reader, at, end);
        if (!box) return std::nullopt;
        if (box->type == type) return box;
        at = box->end;
    }
    return std::nullopt;
}

// mvhd and mdhd begin alike: a u8 version and three bytes of flags, then the
// creation time in seconds since 1904-01-01 UTC, a u32 in version 0 and a
// u64 in version 1.
std::optional<MediaMoment> CreationTimeOf(BoundedReader& reader, const Box& box) {
    auto bytes =
        reader.ReadUpTo(box.contentBegin, std::min<std::uint64_t>(12, box.end - box.contentBegin));
    if (!bytes) return std::nullopt;
    const ByteView view{bytes->data(), bytes->size()};
    const auto version = view.U8(0);
    if (!version) return std::nullopt;
    std::optional<std::uint64_t> created;
    if (*version == 0) {
        created = view.U32(4, ByteOrder::BigEndian);
    } else if (*version == 1) {
        created = view.U64(4, ByteOrder::BigEndian);
    }
    if (!created || *created > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return MomentSinceEpoch(static_cast<std::int64_t>(*created), kEpoch1904);
}

std::optional<MediaMoment> MovieCreationTime(BoundedReader& reader, const Box& moov) {
    const auto mvhd = FindBox(reader, moov.contentBegin, moov.end, FourCc("mvhd"));
    if (mvhd) {
        if (auto moment = CreationTimeOf(reader, *mvhd)) return moment;
    }
    const auto trak = FindBox(reader, moov.contentBegin, moov.end, FourCc("trak"));
    if (!trak) return std::nullopt;
    const auto mdia = FindBox(reader, trak->contentBegin, trak->end, FourCc("mdia"));
    if (!mdia) return std::nullopt;
    const auto mdhd = FindBox(reader, mdia->contentBegin, mdia->end, FourCc("mdhd"));
    if (!mdhd) return std::nullopt;
    return CreationTimeOf(reader, *mdhd);
}

// keys: u8 version, three bytes of flags, a u32 entry count, then entries of
// a u32 size (these eight bytes included), a four-character namespace and
// the key's name. Entries are numbered from 1. Zero when the key is absent.
std::uint32_t KeyIndex(ByteView keys, std::string_view wanted) {
    const auto count = keys.U32(4, ByteOrder::BigEndian);
    if (!count) return 0;
    std::uint64_t at = 8;
    for (std::uint32_t index = 1; index <= *count; ++index) {
        const auto size = keys.U32(at, ByteOrder::BigEndian);
        if (!size || *size < 8) return 0;
        const auto name = keys.Slice(at + 8, *size - 8);
        if (!name) return 0;
        const std::string_view text(reinterpret_cast<const char*>(name->data()), name->size());
        if (text == wanted) return index;
        at += *size;
    }
    return 0;
}

// The content of moov/meta. QuickTime's meta holds its boxes directly; the
// ISO form is a full box with four bytes of version and flags first.
std::optional<std::uint64_t> MetaChildrenBegin(BoundedReader& reader, const Box& meta) {
    auto head = reader.Read(meta.contentBegin, 8);
    if (!head) return std::nullopt;
    const auto firstType = ByteView{head->data(), head->size()}.U32(4, ByteOrder::BigEndian);
    if (firstType == FourCc("hdlr") || firstType == FourCc("keys") || firstType == FourCc("ilst")) {
        return meta.contentBegin;
    }
    return meta.contentBegin + 4;
}

// The camera's local recording time that Apple devices store in moov/meta:
// the keys box names "com.apple.quicktime.creationdate" as entry n, and the
// ilst box holds a box of type n whose data box carries the text. A data
// box: u32 value type (1: UTF-8), u32 locale, then the value.
std::optional<MediaMoment> AppleCreationDate(BoundedReader& reader, const Box& moov) {
    const auto meta = FindBox(reader, moov.contentBegin, moov.end, FourCc("meta"));
    if (!meta) return std::nullopt;
    const auto begin = MetaChildrenBegin(reader, *meta);
    if (!begin) return std::nullopt;
    const auto keys = FindBox(reader, *begin, meta->end, FourCc("keys"));
    if (!keys || keys->end - keys->contentBegin > kMaxKeysSize) return std::nullopt;
    auto keyBytes = reader.Read(keys->contentBegin, keys->end - keys->contentBegin);
    if (!keyBytes) return std::nullopt;
    const std::uint32_t index =
        KeyIndex(ByteView{keyBytes->data(), keyBytes->size()}, kAppleCreationDateKey);
    if (index == 0) return std::nullopt;

    const auto ilst = FindBox(reader, *begin, meta->end, FourCc("ilst"));
    if (!ilst) return std::nullopt;
    const auto item = FindBox(reader, ilst->contentBegin, ilst->end, index);
    if (!item) return std::nullopt;
    const auto data = FindBox(reader, item->contentBegin, item->end, FourCc("data"));
    if (!data || data->end - data->contentBegin > kMaxDateValueSize) return std::nullopt;
    auto value = reader.Read(data->contentBegin, data->end - data->contentBegin);
    if (!value) return std::nullopt;
    const ByteView view{value->data(), value->size()};
    const auto text = view.Slice(8, view.size() >= 8 ? view.size() - 8 : 1);
    if (view.U32(0, ByteOrder::BigEndian) != 1u || !text) return std::nullopt;
    return ParseIsoDateTime(
        std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
}

}  // namespace

std::optional<MediaMoment> ReadIsoMediaMoment(BoundedReader& reader) {
    const auto moov = FindBox(reader, 0, reader.FileSize(), FourCc("moov"));
    if (!moov) return std::nullopt;
    if (auto local = AppleCreationDate(reader, *moov)) return local;
    return MovieCreationTime(reader, *moov);
}

}  // namespace tolvane
