#include <algorithm>
#include <cstdint>
#include <string_view>

#include "bytes/byte_view.h"
#include "bytes/iso_box.h"
#include "media/container_readers.h"
#include "media/moment_values.h"

namespace tolvane {

namespace {

using Box = IsoBox;

constexpr std::string_view kAppleCreationDateKey = "com.apple.quicktime.creationdate";
// The keys box is read whole; a camera's holds a few hundred bytes.
constexpr std::uint64_t kMaxKeysSize = 8 * 1024;
// A date text is some thirty bytes; anything longer is not one.
constexpr std::uint64_t kMaxDateValueSize = 64;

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
