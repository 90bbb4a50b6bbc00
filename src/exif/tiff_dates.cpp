#include "exif/tiff_dates.h"

#include <algorithm>
#include <array>
#include <vector>

#include "bytes/byte_view.h"
#include "exif/exif_date_time.h"
#include "exif/exif_tags.h"

namespace tolvane {

namespace {

// More entries than any camera writes in one directory; a larger count is
// read only this far.
constexpr std::uint64_t kMaxEntries = 1024;
constexpr std::uint64_t kDateLength = 19;

// The header, from the block's first byte:
//   0  2  byte order, "II" little-endian or "MM" big-endian
//   2  2  42 (TIFF), 43 (BigTIFF), or a raw format's own number:
//         0x4F52 "RO" and 0x5352 "RS" (ORF), 0x55 (RW2)
//   4  4  offset of the first directory
// BigTIFF: 4 2 offset size (8), 6 2 zero, 8 8 offset of the first directory.
// A directory: an entry count (2 bytes; 8 in BigTIFF), the entries, and the
// offset of the next one. An entry (12 bytes; 20 in BigTIFF):
//   0  2  tag
//   2  2  format code
//   4  4  number of components (8 in BigTIFF)
//   8  4  the value when it fits in 4 bytes (8 in BigTIFF), else its offset
struct Layout {
    ByteOrder order = ByteOrder::LittleEndian;
    bool big = false;  // BigTIFF
    std::uint64_t firstDirectory = 0;

    unsigned CountSize() const { return big ? 8 : 2; }
    unsigned FieldSize() const { return big ? 8 : 4; }
    unsigned EntrySize() const { return big ? 20 : 12; }
    unsigned ValueAt() const { return big ? 12 : 8; }
};

// Reads bytes of the block, never past its end.
class Block {
public:
    Block(ByteSource& source, std::uint64_t begin, std::uint64_t end)
        : m_source(source), m_begin(begin), m_size(end - begin) {}

    std::optional<std::vector<std::uint8_t>> Read(std::uint64_t offset, std::uint64_t length) {
        if (offset > m_size || length > m_size - offset) return std::nullopt;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
        const SourceRead got = m_source.ReadAt(m_begin + offset, bytes);
        if (got.error != ByteError::None || got.count != length) return std::nullopt;
        return bytes;
    }

private:
    ByteSource& m_source;
    std::uint64_t m_begin;
    std::uint64_t m_size;
};

std::optional<Layout> ReadHeader(Block& block) {
    auto head = block.Read(0, 8);
    if (!head) return std::nullopt;
    const ByteView view{head->data(), head->size()};
    Layout layout;
    if (view.StartsWith("II")) {
        layout.order = ByteOrder::LittleEndian;
    } else if (view.StartsWith("MM")) {
        layout.order = ByteOrder::BigEndian;
    } else {
        return std::nullopt;
    }
    const auto magic = view.U16(2, layout.order);
    if (magic == 43) {
        auto big = block.Read(8, 8);
        if (view.U16(4, layout.order) != 8 || view.U16(6, layout.order) != 0 || !big)
            return std::nullopt;
        layout.big = true;
        layout.firstDirectory = *ByteView{big->data(), big->size()}.U64(0, layout.order);
        return layout;
    }
    if (magic != 42 && magic != 0x4F52 && magic != 0x5352 && magic != 0x55) return std::nullopt;
    layout.firstDirectory = *view.U32(4, layout.order);
    return layout;
}

// An entry's value field read as an offset.
std::uint64_t FieldOf(ByteView entry, const Layout& layout) {
    return layout.big ? *entry.U64(layout.ValueAt(), layout.order)
                      : *entry.U32(layout.ValueAt(), layout.order);
}

struct DirectoryDates {
    std::optional<std::string> date;
    std::optional<std::uint64_t> exifDirectory;
};

// The text of a DateTimeOriginal entry: its value, in the entry or at the
// offset it holds, up to its first zero byte and at most 19 characters.
std::optional<std::string> DateValue(Block& block, const Layout& layout, ByteView entry) {
    const std::uint16_t format = *entry.U16(2, layout.order);
    const std::uint64_t components =
        layout.big ? *entry.U64(4, layout.order) : *entry.U32(4, layout.order);
    // A date is text: ASCII, or bytes of undefined kind.
    if (format != 2 && format != 7 && format != 1) return std::nullopt;
    const std::uint64_t length = std::min(components, kDateLength);
    std::vector<std::uint8_t> value;
    if (components <= layout.FieldSize()) {
        const auto inEntry = entry.Slice(layout.ValueAt(), length);
        if (!inEntry) return std::nullopt;
        value.assign(inEntry->data(), inEntry->data() + inEntry->size());
    } else {
        const std::uint64_t offset = FieldOf(entry, layout);
        auto read = block.Read(offset, length);
        if (!read) return std::nullopt;
        value = std::move(*read);
    }
    const auto zero = std::find(value.begin(), value.end(), 0);
    return std::string(value.begin(), zero);
}

// The DateTimeOriginal of the directory at offset, and where its Exif
// pointer leads. Nothing when the directory does not fit in the block.
std::optional<DirectoryDates> ReadDirectory(Block& block, const Layout& layout,
                                            std::uint64_t offset) {
    auto countBytes = block.Read(offset, layout.CountSize());
    if (!countBytes) return std::nullopt;
    const ByteView countView{countBytes->data(), countBytes->size()};
    const std::uint64_t count =
        std::min(layout.big ? *countView.U64(0, layout.order) : *countView.U16(0, layout.order),
                 kMaxEntries);
    auto entries = block.Read(offset + layout.CountSize(), count * layout.EntrySize());
    if (!entries) return std::nullopt;
    const ByteView view{entries->data(), entries->size()};
    DirectoryDates dates;
    for (std::uint64_t index = 0; index < count; ++index) {
        const ByteView entry = *view.Slice(index * layout.EntrySize(), layout.EntrySize());
        const std::uint16_t tag = *entry.U16(0, layout.order);
        if (tag == kTagDateTimeOriginal) {
            dates.date = DateValue(block, layout, entry);
            if (!dates.date) return std::nullopt;
        } else if (tag == kTagExifPointer) {
            dates.exifDirectory = FieldOf(entry, layout);
        }
    }
    return dates;
}

}  // namespace

std::optional<TiffDates> ReadTiffDates(ByteSource& source, std::uint64_t begin, std::uint64_t end) {
    if (end < begin) return std::nullopt;
    Block block(source, begin, end);
    const auto layout = ReadHeader(block);
    if (!layout) return std::nullopt;
    const auto first = ReadDirectory(block, *layout, layout->firstDirectory);
    if (!first) return std::nullopt;
    TiffDates dates;
    dates.first = first->date;
    if (first->exifDirectory) {
        const auto exif = ReadDirectory(block, *layout, *first->exifDirectory);
        if (!exif) return std::nullopt;
        dates.exif = exif->date;
    }
    return dates;
}

std::optional<std::string> ShotDateOf(const std::optional<TiffDates>& dates) {
    if (!dates) return std::nullopt;
    const std::optional<std::string>& chosen = dates->exif ? dates->exif : dates->first;
    if (!chosen || !IsExifDateTime(*chosen)) return std::nullopt;
    return chosen;
}

std::optional<std::string> TiffShotDate(ByteSource& source, std::uint64_t begin,
                                        std::uint64_t end) {
    if (end < begin) return std::nullopt;
    constexpr std::array<std::uint8_t, 6> kExifHeader = {'E', 'x', 'i', 'f', 0, 0};
    std::array<std::uint8_t, 6> head{};
    if (end - begin >= head.size() && source.ReadAt(begin, head).count == head.size() &&
        head == kExifHeader)
        begin += head.size();
    return ShotDateOf(ReadTiffDates(source, begin, end));
}

}  // namespace tolvane
