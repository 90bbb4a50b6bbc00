#pragma once

// Builders for EXIF blocks and JPEG files, for tests and seed corpora.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvane::fixture {

using Bytes = std::vector<std::uint8_t>;

enum class Order { Little, Big };

inline Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// A number of `width` bytes in the given byte order.
inline Bytes Encode(std::uint64_t value, unsigned width, Order order) {
    Bytes out(width);
    for (unsigned i = 0; i < width; ++i) {
        const auto byte = static_cast<std::uint8_t>(value >> (8 * i));
        out[order == Order::Little ? i : width - 1 - i] = byte;
    }
    return out;
}

// An EXIF block: the header (byte order, 42, offset of the first directory),
// then the directories in the order they were added (directory 0 first, at
// offset 8 unless a gap is asked for), then the values that do not fit in
// their entries, then the extra data blocks.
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
    // entry when they are 4 or fewer, else after the directories.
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
                        std::int32_t denominator, std::uint16_t format = 5) {
        Bytes value = U32(static_cast<std::uint32_t>(numerator));
        Append(value, U32(static_cast<std::uint32_t>(denominator)));
        return Entry(dir, tag, format, 1, std::move(value));
    }
    // An ASCII value with its terminating zero counted.
    ExifBlock& Ascii(int dir, std::uint16_t tag, std::string_view text) {
        Bytes value = BytesOf(text);
        value.push_back(0);
        const auto count = static_cast<std::uint32_t>(value.size());
        return Entry(dir, tag, 2, count, std::move(value));
    }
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
    // Bytes placed after everything else; returns their number for
    // DataPointer and DataOffset.
    int AddData(Bytes bytes) {
        m_data.push_back(std::move(bytes));
        return static_cast<int>(m_data.size()) - 1;
    }

    std::uint32_t DirectoryOffset(int dir) const {
        std::uint32_t offset = 8 + m_gap;
        for (int i = 0; i < dir; ++i) {
            offset += DirectorySize(m_directories.at(i));
        }
        return offset;
    }
    std::uint32_t DataOffset(int dataId) const {
        std::uint32_t offset = ValuesOffset();
        for (const auto& directory : m_directories) {
            for (const auto& entry : directory.entries) {
                if (const Bytes* value = std::get_if<Bytes>(&entry.value);
                    value && value->size() > 4) {
                    offset += static_cast<std::uint32_t>(value->size());
                }
            }
        }
        for (int i = 0; i < dataId; ++i) {
            offset += static_cast<std::uint32_t>(m_data.at(i).size());
        }
        return offset;
    }

    // The block from its byte-order mark on.
    Bytes Tiff() const {
        Bytes out = BytesOf(m_order == Order::Little ? "II" : "MM");
        Append(out, U16(42));
        Append(out, U32(m_firstField.value_or(DirectoryOffset(0))));
        out.resize(out.size() + m_gap);
        Bytes values;
        const std::uint32_t valuesStart = ValuesOffset();
        for (const auto& directory : m_directories) {
            Append(out, U16(static_cast<std::uint16_t>(directory.entries.size())));
            for (const auto& entry : directory.entries) {
                Append(out, U16(entry.tag));
                Append(out, U16(entry.format));
                Append(out, U32(entry.components));
                if (const Bytes* value = std::get_if<Bytes>(&entry.value)) {
                    if (value->size() <= 4) {
                        Bytes inEntry = *value;
                        inEntry.resize(4);
                        Append(out, inEntry);
                    } else {
                        Append(out, U32(valuesStart + static_cast<std::uint32_t>(values.size())));
                        Append(values, *value);
                    }
                } else {
                    Append(out, U32(Resolve(entry.value)));
                }
            }
            Append(out, U32(Resolve(directory.link)));
        }
        Append(out, values);
        for (const Bytes& data : m_data) {
            Append(out, data);
        }
        return out;
    }

    // The APP1 payload: "Exif", two zero bytes, the block.
    Bytes Payload() const { return PayloadOf(Tiff()); }
    static Bytes PayloadOf(const Bytes& tiff) {
        Bytes out = {'E', 'x', 'i', 'f', 0, 0};
        Append(out, tiff);
        return out;
    }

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

    ExifBlock& Add(int dir, std::uint16_t tag, std::uint16_t format, std::uint32_t components,
                   Value value) {
        m_directories.at(dir).entries.push_back({tag, format, components, std::move(value)});
        return *this;
    }
    static std::uint32_t DirectorySize(const Directory& directory) {
        return 2 + 12 * static_cast<std::uint32_t>(directory.entries.size()) + 4;
    }
    std::uint32_t ValuesOffset() const {
        return DirectoryOffset(static_cast<int>(m_directories.size()));
    }
    std::uint32_t Resolve(const Value& value) const {
        if (const Field* field = std::get_if<Field>(&value)) {
            return field->value;
        }
        if (const DirectoryRef* ref = std::get_if<DirectoryRef>(&value)) {
            return DirectoryOffset(ref->dir);
        }
        if (const DataRef* ref = std::get_if<DataRef>(&value)) {
            return static_cast<std::uint32_t>(DataOffset(ref->id) + ref->shift);
        }
        throw std::logic_error("value bytes have no single field");
    }

    Order m_order;
    std::vector<Directory> m_directories;
    std::vector<Bytes> m_data;
    std::uint32_t m_gap = 0;
    std::optional<std::uint32_t> m_firstField;
};

// A JPEG file built marker by marker. Every segment after a marker carries a
// 2-byte big-endian length that counts itself.
class JpegFile {
public:
    JpegFile& Raw(const Bytes& bytes) {
        Append(m_bytes, bytes);
        return *this;
    }
    JpegFile& StartOfImage() { return Raw({0xFF, 0xD8}); }
    JpegFile& Segment(std::uint8_t marker, const Bytes& payload) {
        const auto length = static_cast<std::uint16_t>(payload.size() + 2);
        Raw({0xFF, marker, static_cast<std::uint8_t>(length >> 8),
             static_cast<std::uint8_t>(length)});
        return Raw(payload);
    }
    JpegFile& App0() { return Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}); }
    JpegFile& Exif(const Bytes& payload) { return Segment(0xE1, payload); }
    JpegFile& Exif(const ExifBlock& block) { return Exif(block.Payload()); }
    JpegFile& Comment(std::string_view text) { return Segment(0xFE, BytesOf(text)); }
    // Precision 8, the size, the component count and one table selector
    // triple per component.
    JpegFile& Frame(std::uint8_t marker, std::uint16_t height, std::uint16_t width,
                    std::uint8_t components) {
        Bytes payload = {8,
                         static_cast<std::uint8_t>(height >> 8),
                         static_cast<std::uint8_t>(height),
                         static_cast<std::uint8_t>(width >> 8),
                         static_cast<std::uint8_t>(width),
                         components};
        for (std::uint8_t i = 0; i < components; ++i) {
            Append(payload, {static_cast<std::uint8_t>(i + 1), 0x11, 0});
        }
        return Segment(marker, payload);
    }
    JpegFile& QuantizationTable() { return Segment(0xDB, Bytes(65, 1)); }
    // The scan header, then a few bytes of entropy-coded data and the end.
    JpegFile& StartOfScan() {
        Segment(0xDA, {1, 1, 0, 0, 63, 0});
        return Raw({0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, 0xD9});
    }
    // The reader takes a length after every marker, so this one has one too.
    JpegFile& EndOfImage() { return Segment(0xD9, {}); }

    const Bytes& bytes() const { return m_bytes; }

    void WriteTo(const std::string& path) const { WriteFile(path, m_bytes); }
    static void WriteFile(const std::string& path, const Bytes& bytes) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            throw std::runtime_error("cannot write " + path);
        }
        const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
        const bool closed = std::fclose(file) == 0;
        if (written != bytes.size() || !closed) {
            throw std::runtime_error("cannot write " + path);
        }
    }

private:
    Bytes m_bytes;
};

}  // namespace tolvane::fixture
