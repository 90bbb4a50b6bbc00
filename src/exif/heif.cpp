// HEIF still images (HEIC, HEIF, AVIF): the Exif item that the meta box
// lists and locates.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bytes/byte_view.h"
#include "bytes/extent_source.h"
#include "bytes/held_source.h"
#include "bytes/iso_box.h"
#include "exif/photo_readers.h"

namespace tolvane {

namespace {

// iinf and iloc are read whole; a phone's hold a few kilobytes.
constexpr std::uint64_t kMaxTableSize = 32 * 1024;
constexpr unsigned kMaxTopBoxes = 256;
constexpr unsigned kMaxMetaBoxes = 64;
constexpr std::uint64_t kMaxItems = 4096;
constexpr std::uint64_t kMaxExtents = 64;

// The boxes of meta that locate an item.
struct MetaBoxes {
    std::optional<IsoBox> iinf;
    std::optional<IsoBox> iloc;
    std::optional<IsoBox> idat;
};

std::optional<std::vector<std::uint8_t>> ReadContent(BoundedReader& reader, const IsoBox& box) {
    if (box.end - box.contentBegin > kMaxTableSize) return std::nullopt;
    return reader.Read(box.contentBegin, box.end - box.contentBegin);
}

// meta is a full box: u8 version, three bytes of flags, then its boxes.
std::optional<MetaBoxes> FindMetaBoxes(BoundedReader& reader, const IsoBox& meta) {
    MetaBoxes found;
    std::uint64_t at = meta.contentBegin + 4;
    for (unsigned walked = 0; at < meta.end && walked < kMaxMetaBoxes; ++walked) {
        const auto box = ReadBox(reader, at, meta.end);
        if (!box) return std::nullopt;
        if (box->type == FourCc("iinf")) found.iinf = box;
        if (box->type == FourCc("iloc")) found.iloc = box;
        if (box->type == FourCc("idat")) found.idat = box;
        at = box->end;
    }
    return found;
}

// The items of the file the readers look for.
struct WantedItems {
    std::optional<std::uint32_t> exif;
    std::optional<std::uint32_t> xmp;
};

// A text of an infe box's content that ends at a zero byte: its bytes, and
// the offset after the zero. Nothing when no zero byte ends it.
std::optional<std::pair<std::string_view, std::uint64_t>> ZeroEnded(ByteView content,
                                                                    std::uint64_t at) {
    const ByteView rest = content.From(at);
    const std::string_view all(reinterpret_cast<const char*>(rest.data()), rest.size());
    const std::size_t zero = all.find('\0');
    if (zero == std::string_view::npos) return std::nullopt;
    return std::pair{all.substr(0, zero), at + zero + 1};
}

// iinf: u8 version, flags (3), an entry count (u16 in version 0, else u32),
// then infe boxes. infe versions 2 and 3: u8 version, flags (3), the item ID
// (u16 in version 2, u32 in 3), u16 protection index, the item type (4),
// the item name (ending at a zero byte); a "mime" item then its content type
// and content encoding, each ending at a zero byte. The first item of type
// "Exif", and the first "mime" item of content type "application/rdf+xml"
// (the XMP packet, stored as it is).
std::optional<WantedItems> FindItems(ByteView iinf, std::uint64_t contentBegin) {
    const auto version = iinf.U8(0);
    if (!version) return std::nullopt;
    WantedItems found;
    std::uint64_t at = *version == 0 ? 6 : 8;
    for (std::uint64_t walked = 0; at < iinf.size() && walked < kMaxItems; ++walked) {
        const auto box =
            BoxFromHeader(iinf.From(at), contentBegin + at, contentBegin + iinf.size());
        if (!box) return std::nullopt;
        const std::uint64_t content = box->contentBegin - contentBegin;
        const auto infe = iinf.Slice(content, box->end - box->contentBegin);
        const auto infeVersion = iinf.U8(content);
        if (box->type == FourCc("infe") && infe && (infeVersion == 2 || infeVersion == 3)) {
            const bool wide = infeVersion == 3;
            const std::optional<std::uint32_t> id =
                wide ? infe->U32(4, ByteOrder::BigEndian)
                     : std::optional<std::uint32_t>(infe->U16(4, ByteOrder::BigEndian));
            const std::uint64_t typeAt = wide ? 10 : 8;
            const auto type = infe->U32(typeAt, ByteOrder::BigEndian);
            if (!id || !type) return std::nullopt;
            if (*type == FourCc("Exif") && !found.exif) found.exif = *id;
            if (*type == FourCc("mime") && !found.xmp) {
                const auto name = ZeroEnded(*infe, typeAt + 4);
                const auto contentType = name ? ZeroEnded(*infe, name->second) : std::nullopt;
                const auto encoding =
                    contentType ? ZeroEnded(*infe, contentType->second) : std::nullopt;
                if (contentType && contentType->first == "application/rdf+xml" &&
                    (!encoding || encoding->first.empty()))
                    found.xmp = *id;
            }
        }
        at = box->end - contentBegin;
    }
    return found;
}

// Reads numbers of 0, 4 or 8 bytes from a view, front to back.
class FieldReader {
public:
    explicit FieldReader(ByteView view) : m_view(view) {}
    std::optional<std::uint64_t> Next(unsigned size) {
        std::optional<std::uint64_t> value;
        switch (size) {
        case 0: value = 0; break;
        case 1: value = m_view.U8(m_at); break;
        case 2: value = m_view.U16(m_at, ByteOrder::BigEndian); break;
        case 4: value = m_view.U32(m_at, ByteOrder::BigEndian); break;
        case 8: value = m_view.U64(m_at, ByteOrder::BigEndian); break;
        default: return std::nullopt;
        }
        m_at += size;
        return value;
    }
    void Skip(std::uint64_t count) { m_at += count; }

private:
    ByteView m_view;
    std::uint64_t m_at = 0;
};

// Where an item's bytes lie: in the file (construction method 0), or in
// the idat box (method 1), extent offsets counted from its content.
struct ItemPlace {
    unsigned method = 0;
    std::vector<Extent> extents;
};

// iloc:
//   u8 version (0, 1, 2), flags (3)
//   4 bits offset size, 4 bits length size, 4 bits base offset size,
//   4 bits index size (versions 1 and 2; reserved in 0); sizes 0, 4 or 8
//   item count: u16 (versions 0, 1), u32 (2)
//   per item: ID (u16; u32 in version 2); in versions 1 and 2 a u16 whose
//   low 4 bits are the construction method; u16 data reference index (0:
//   this file); the base offset; u16 extent count; per extent: the index
//   (versions 1 and 2, when its size is not 0), the offset and the length.
std::optional<ItemPlace> LocateItem(ByteView iloc, std::uint32_t wanted) {
    FieldReader fields(iloc);
    const auto version = fields.Next(1);
    fields.Skip(3);
    const auto sizes = fields.Next(1);
    const auto moreSizes = fields.Next(1);
    if (!version || *version > 2 || !sizes || !moreSizes) return std::nullopt;
    const unsigned offsetSize = static_cast<unsigned>(*sizes >> 4);
    const unsigned lengthSize = static_cast<unsigned>(*sizes & 15);
    const unsigned baseSize = static_cast<unsigned>(*moreSizes >> 4);
    const unsigned indexSize = *version == 0 ? 0 : static_cast<unsigned>(*moreSizes & 15);
    for (const unsigned size : {offsetSize, lengthSize, baseSize, indexSize}) {
        if (size != 0 && size != 4 && size != 8) return std::nullopt;
    }
    const auto count = fields.Next(*version == 2 ? 4 : 2);
    if (!count) return std::nullopt;
    for (std::uint64_t item = 0; item < *count && item < kMaxItems; ++item) {
        const auto id = fields.Next(*version == 2 ? 4 : 2);
        const auto method = *version == 0 ? std::optional<std::uint64_t>(0) : fields.Next(2);
        const auto reference = fields.Next(2);
        const auto base = fields.Next(baseSize);
        const auto extentCount = fields.Next(2);
        if (!id || !method || !reference || !base || !extentCount) return std::nullopt;
        // Another item's extents are stepped over at once: with fields of
        // size 0 they take no bytes, and counting them one by one would
        // cost work without end.
        if (*id != wanted) {
            fields.Skip(*extentCount * (indexSize + offsetSize + lengthSize));
            continue;
        }
        ItemPlace place{static_cast<unsigned>(*method & 15), {}};
        if (*reference != 0 || place.method > 1 || *extentCount == 0 || *extentCount > kMaxExtents)
            return std::nullopt;
        for (std::uint64_t extent = 0; extent < *extentCount; ++extent) {
            const auto index = fields.Next(indexSize);
            const auto offset = fields.Next(offsetSize);
            const auto length = fields.Next(lengthSize);
            if (!index || !offset || !length || *offset > UINT64_MAX - *base) return std::nullopt;
            place.extents.push_back({*base + *offset, *length});
        }
        return place;
    }
    return std::nullopt;
}

// The extents as offsets into the file, each inside the space it belongs
// to: the file (method 0) or idat's content (method 1). An extent length of
// 0 reaches to the end of that space. Nothing when one passes it.
std::optional<std::vector<Extent>> FileExtents(const ItemPlace& place, std::uint64_t fileSize,
                                               const std::optional<IsoBox>& idat) {
    std::uint64_t spaceBegin = 0;
    std::uint64_t spaceSize = fileSize;
    if (place.method == 1) {
        if (!idat) return std::nullopt;
        spaceBegin = idat->contentBegin;
        spaceSize = idat->end - idat->contentBegin;
    }
    std::vector<Extent> extents;
    for (Extent extent : place.extents) {
        if (extent.offset > spaceSize) return std::nullopt;
        if (extent.length == 0) extent.length = spaceSize - extent.offset;
        if (extent.length > spaceSize - extent.offset) return std::nullopt;
        extents.push_back({spaceBegin + extent.offset, extent.length});
    }
    return extents;
}

}  // namespace

// The file: boxes in any order (ftyp, meta, mdat, and others; some phones put
// meta after mdat). The Exif item begins with a u32 big-endian count of
// bytes to skip (usually 6, over "Exif\0\0"; also 0), then the TIFF block.
void LocateHeifBlocks(BoundedReader& file, ExifBlocks& found) {
    const auto meta = FindBox(file, 0, file.FileSize(), FourCc("meta"), kMaxTopBoxes);
    if (!meta || meta->end - meta->contentBegin < 4) return;
    // meta is read whole, in one read, when it is no larger than its tables
    // may be (a phone's is a few KB): its boxes are then walked in memory.
    std::vector<std::uint8_t> metaBytes;
    if (meta->end - meta->contentBegin <= kMaxTableSize) {
        if (auto bytes = file.Read(meta->contentBegin, meta->end - meta->contentBegin))
            metaBytes = std::move(*bytes);
    }
    HeldSource held(file, meta->contentBegin, metaBytes);
    BoundedReader reader(held, file.BudgetLeft() + metaBytes.size());
    const auto boxes = FindMetaBoxes(reader, *meta);
    if (!boxes || !boxes->iinf || !boxes->iloc) return;
    auto iinf = ReadContent(reader, *boxes->iinf);
    if (!iinf) return;
    const auto items = FindItems(ByteView{iinf->data(), iinf->size()}, boxes->iinf->contentBegin);
    if (!items) return;
    auto iloc = ReadContent(reader, *boxes->iloc);
    if (!iloc) return;
    const ByteView locations{iloc->data(), iloc->size()};
    // The extents of an item, in the file.
    const auto extentsOf = [&](std::uint32_t id) -> std::optional<std::vector<Extent>> {
        const auto place = LocateItem(locations, id);
        if (!place) return std::nullopt;
        return FileExtents(*place, reader.FileSize(), boxes->idat);
    };

    if (const auto extents = items->exif ? extentsOf(*items->exif) : std::nullopt) {
        ExtentSource item(reader, *extents);
        std::array<std::uint8_t, 4> skipBytes{};
        if (item.ReadAt(0, skipBytes).count == skipBytes.size()) {
            const std::uint64_t skip =
                *ByteView{skipBytes.data(), skipBytes.size()}.U32(0, ByteOrder::BigEndian);
            if (skip <= item.Size() - 4)
                found.Block(item, 4 + skip, item.Size(), DirectoryKind::Main);
        }
    }
    if (found.WantsXmp() && items->xmp) {
        if (auto extents = extentsOf(*items->xmp)) found.XmpAt(reader, std::move(*extents));
    }
}

}  // namespace tolvane
