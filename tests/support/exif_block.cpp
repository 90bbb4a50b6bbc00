/*
 * Turns planned directories, entries and data blocks into bytes in two passes: Place gives each
 * piece an offset, then Tiff writes it there, with Resolve turning references into those offsets.
 * Offsets are worked out anew on each call, so an entry may refer to a directory that still grows.
 * Both passes must agree on sizes and on the 4-byte limit for values, or pieces would overlap.
 */
#include "support/exif_block.h"

#include <algorithm>
#include <stdexcept>

namespace tolvane::fixture {

ExifBlock& ExifBlock::Rational(int dir, std::uint16_t tag, std::int32_t numerator,
                               std::int32_t denominator, std::uint16_t format) {
    // The casts keep the bit pattern, so a signed format can be written too: -1 becomes
    // 0xFFFFFFFF.
    Bytes value = U32(static_cast<std::uint32_t>(numerator));
    fixture::Append(value, U32(static_cast<std::uint32_t>(denominator)));
    return Entry(dir, tag, format, 1, std::move(value));
}

ExifBlock& ExifBlock::Ascii(int dir, std::uint16_t tag, std::string_view text) {
    Bytes value = BytesOf(text);
    value.push_back(0);
    // Counted before the call, since the move could empty the vector first. "abc" counts 4 and
    // stays in the entry; "abcd" counts 5 and goes outside.
    const auto count = static_cast<std::uint32_t>(value.size());
    return Entry(dir, tag, 2, count, std::move(value));
}

// A directory is an entry count (2 bytes), entries of 12 bytes (tag 2,
// format 2, component count 4, then the value itself when it fits in 4
// bytes, else its offset), and the offset of the next directory (4, 0 for
// none). Offsets count from the byte-order mark.
ExifBlock::Placement ExifBlock::Place() const {
    Placement placement;
    std::uint32_t offset = 8 + m_gap;
    const auto placeValues = [&](const Directory& directory) {
        std::vector<std::uint32_t> offsets;
        for (const EntryPlan& entry : directory.entries) {
            const Bytes* value = std::get_if<Bytes>(&entry.value);
            if (value == nullptr || value->size() <= 4) {
                // The placeholder keeps this list in step with the entries, as Tiff looks offsets
                // up by entry index.
                offsets.push_back(0);
                continue;
            }
            offsets.push_back(offset);
            const auto size = static_cast<std::uint32_t>(value->size());
            // Padding moves only the next offset: a 5-byte value takes 6 bytes here, 5 when values
            // follow all directories.
            offset += m_valuesBeside ? size + size % 2 : size;
        }
        placement.values.push_back(std::move(offsets));
    };
    for (const Directory& directory : m_directories) {
        placement.directories.push_back(offset);
        // With no gap, one directory holding one 20-byte value starts at 8 and takes 18 bytes, so
        // the value starts at 26 and the end is 46.
        offset += 2 + 12 * static_cast<std::uint32_t>(directory.entries.size()) + 4;
        if (m_valuesBeside) placeValues(directory);
    }
    if (!m_valuesBeside) {
        for (const Directory& directory : m_directories) placeValues(directory);
    }
    for (const Bytes& data : m_data) {
        placement.data.push_back(offset);
        offset += static_cast<std::uint32_t>(data.size());
    }
    placement.end = offset;
    return placement;
}

std::uint32_t ExifBlock::Resolve(const Value& value, const Placement& placement) const {
    if (const Field* field = std::get_if<Field>(&value)) {
        return field->value;
    }
    if (const DirectoryRef* ref = std::get_if<DirectoryRef>(&value)) {
        return placement.directories.at(ref->dir);
    }
    if (const DataRef* ref = std::get_if<DataRef>(&value)) {
        // The sum is signed 64-bit, so a negative shift works: data at 100 with shift -4 gives 96.
        // A result below zero wraps in the cast.
        return static_cast<std::uint32_t>(placement.data.at(ref->id) + ref->shift);
    }
    throw std::logic_error("value bytes have no single field");
}

// The header is the byte-order mark ("II" little-endian, "MM" big-endian),
// the number 42 and the offset of the first directory.
Bytes ExifBlock::Tiff() const {
    const Placement placement = Place();
    // Starts zeroed, so the header gap and padding need no writing.
    Bytes out(placement.end);
    const auto put = [&out](std::uint32_t offset, const Bytes& bytes) {
        std::copy(bytes.begin(), bytes.end(), out.begin() + offset);
    };
    ByteWriter header(m_order);
    header.Text(m_order == Order::Little ? "II" : "MM")
        .U16(42)
        .U32(m_firstField.value_or(placement.directories.at(0)));
    put(0, header.Data());
    for (std::size_t d = 0; d < m_directories.size(); ++d) {
        const Directory& directory = m_directories[d];
        ByteWriter written(m_order);
        written.U16(static_cast<std::uint16_t>(directory.entries.size()));
        for (std::size_t e = 0; e < directory.entries.size(); ++e) {
            const EntryPlan& entry = directory.entries[e];
            written.U16(entry.tag).U16(entry.format).U32(entry.components);
            const Bytes* value = std::get_if<Bytes>(&entry.value);
            if (value == nullptr) {
                written.U32(Resolve(entry.value, placement));
            } else if (value->size() <= 4) {
                // Short values sit at the front of the field in either byte order: a big-endian
                // SHORT 1 gives 00 01 00 00.
                written.Append(*value).Fill(4 - value->size(), 0);
            } else {
                written.U32(placement.values[d][e]);
                put(placement.values[d][e], *value);
            }
        }
        written.U32(Resolve(directory.link, placement));
        put(placement.directories[d], written.Data());
    }
    for (std::size_t i = 0; i < m_data.size(); ++i) put(placement.data[i], m_data[i]);
    return out;
}

Bytes ExifBlock::PayloadOf(const Bytes& tiff) {
    Bytes out = {'E', 'x', 'i', 'f', 0, 0};
    // Offsets inside the block stay valid, as they count from its byte-order mark and not from
    // this prefix.
    fixture::Append(out, tiff);
    return out;
}

}  // namespace tolvane::fixture
