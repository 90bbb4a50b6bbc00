#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "support/byte_writer.h"

namespace tolvane::fixture {

// An EXIF block: the header (byte order, 42, offset of the first directory),
// then the directories in the order they were added (directory 0 first, at
// offset 8 unless a gap is asked for), then the values that do not fit in
// their entries, then the extra data blocks. ValuesBesideDirectories lays the
// values out as cameras do instead: each directory followed by its own values.
class ExifBlock {
public:
    explicit ExifBlock(Order order = Order::Little) : m_order(order) { AddDirectory(); }

    Order order() const { return m_order; }
    Bytes U16(std::uint16_t value) const { return Encode(value, 2, m_order); }
    Bytes U32(std::uint32_t value) const { return Encode(value, 4, m_order); }
    Bytes U64(std::uint64_t value) const { return Encode(value, 8, m_order); }

    // A new, empty directory; returns its number.
    int AddDirectory() {
        m_directories.emplace_back();
        return static_cast<int>(m_directories.size()) - 1;
    }

    // An entry whose value bytes (already in the block's order) go into the
    // entry when they are 4 or fewer, else outside the directories.
    ExifBlock& Entry(int dir, std::uint16_t tag, std::uint16_t format, std::uint32_t components,
                     Bytes value) {
        return Add(dir, tag, format, components, std::move(value));
    }
    // An entry whose bytes 8 to 11 hold exactly this number (an offset or an
    // in-entry value), whatever the count says.
    ExifBlock& EntryField(int dir, std::uint16_t tag, std::uint16_t format,
                          std::uint32_t components, std::uint32_t field) {
        return Add(dir, tag, format, components, Field{field});
    }
    ExifBlock& Short(int dir, std::uint16_t tag, std::uint16_t value) {
        return Entry(dir, tag, 3, 1, U16(value));
    }
    ExifBlock& Long(int dir, std::uint16_t tag, std::uint32_t value) {
        return Entry(dir, tag, 4, 1, U32(value));
    }
    ExifBlock& Rational(int dir, std::uint16_t tag, std::int32_t numerator,
                        std::int32_t denominator, std::uint16_t format = 5);
    // An ASCII value with its terminating zero counted.
    ExifBlock& Ascii(int dir, std::uint16_t tag, std::string_view text);
    ExifBlock& Undefined(int dir, std::uint16_t tag, Bytes value) {
        const auto count = static_cast<std::uint32_t>(value.size());
        return Entry(dir, tag, 7, count, std::move(value));
    }
    // A LONG entry holding the offset of another directory.
    ExifBlock& Pointer(int dir, std::uint16_t tag, int targetDir) {
        return Add(dir, tag, 4, 1, DirectoryRef{targetDir});
    }
    // A LONG entry holding the offset of a data block from AddData.
    ExifBlock& DataPointer(int dir, std::uint16_t tag, int dataId) {
        return DataEntry(dir, tag, 4, 1, dataId);
    }
    // An entry whose bytes 8 to 11 hold the offset of a data block from
    // AddData, moved by `shift` bytes.
    ExifBlock& DataEntry(int dir, std::uint16_t tag, std::uint16_t format, std::uint32_t components,
                         int dataId, std::int64_t shift = 0) {
        return Add(dir, tag, format, components, DataRef{dataId, shift});
    }
    ExifBlock& Link(int dir, int targetDir) {
        m_directories.at(dir).link = DirectoryRef{targetDir};
        return *this;
    }
    ExifBlock& LinkField(int dir, std::uint32_t field) {
        m_directories.at(dir).link = Field{field};
        return *this;
    }
    // Zero bytes between the header and the first directory.
    ExifBlock& HeaderGap(std::uint32_t bytes) {
        m_gap = bytes;
        return *this;
    }
    ExifBlock& FirstDirectoryField(std::uint32_t field) {
        m_firstField = field;
        return *this;
    }
    // Each directory followed by its own values, each value starting on an
    // even offset (a zero byte after a value of odd length).
    ExifBlock& ValuesBesideDirectories() {
        m_valuesBeside = true;
        return *this;
    }
    // Bytes placed after everything else; returns their number for
    // DataPointer and DataOffset.
    int AddData(Bytes bytes) {
        m_data.push_back(std::move(bytes));
        return static_cast<int>(m_data.size()) - 1;
    }

    std::uint32_t DirectoryOffset(int dir) const { return Place().directories.at(dir); }
    std::uint32_t DataOffset(int dataId) const { return Place().data.at(dataId); }

    // The block from its byte-order mark on.
    Bytes Tiff() const;

    // The APP1 payload: "Exif", two zero bytes, the block.
    Bytes Payload() const { return PayloadOf(Tiff()); }
    static Bytes PayloadOf(const Bytes& tiff);

private:
    struct Field {
        std::uint32_t value;
    };
    struct DirectoryRef {
        int dir;
    };
    struct DataRef {
        int id;
        std::int64_t shift;
    };
    using Value = std::variant<Bytes, Field, DirectoryRef, DataRef>;
    struct EntryPlan {
        std::uint16_t tag;
        std::uint16_t format;
        std::uint32_t components;
        Value value;
    };
    struct Directory {
        std::vector<EntryPlan> entries;
        Value link = Field{0};
    };
    // Where everything of the block starts, from the byte-order mark on; an
    // entry whose value sits in the entry has offset 0.
    struct Placement {
        std::vector<std::uint32_t> directories;
        std::vector<std::vector<std::uint32_t>> values;
        std::vector<std::uint32_t> data;
        std::uint32_t end = 0;
    };

    ExifBlock& Add(int dir, std::uint16_t tag, std::uint16_t format, std::uint32_t components,
                   Value value) {
        m_directories.at(dir).entries.push_back({tag, format, components, std::move(value)});
        return *this;
    }
    Placement Place() const;
    std::uint32_t Resolve(const Value& value, const Placement& placement) const;

    Order m_order;
    std::vector<Directory> m_directories;
    std::vector<Bytes> m_data;
    std::uint32_t m_gap = 0;
    std::optional<std::uint32_t> m_firstField;
    bool m_valuesBeside = false;
};

}  // namespace tolvane::fixture
