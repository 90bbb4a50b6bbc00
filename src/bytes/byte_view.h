#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace tolvane {

enum class ByteOrder { LittleEndian, BigEndian };

// A window onto a block of bytes that cannot reach outside the block: every
// read and write checks its whole width against the block's end first. A read
// that would pass the end yields no value; a write that would is not made.
class ByteView {
public:
    ByteView() = default;
    ByteView(std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }

    // The bytes from offset to the end of the block; empty past the end.
    ByteView From(std::uint64_t offset) const;
    // Exactly length bytes from offset, or nothing when they pass the end.
    std::optional<ByteView> Slice(std::uint64_t offset, std::uint64_t length) const;

    std::optional<std::uint8_t> U8(std::uint64_t offset) const;
    std::optional<std::uint16_t> U16(std::uint64_t offset, ByteOrder order) const;
    std::optional<std::uint32_t> U32(std::uint64_t offset, ByteOrder order) const;
    std::optional<std::uint64_t> U64(std::uint64_t offset, ByteOrder order) const;

    // False, and nothing written, when offset lies past the end.
    bool Write8(std::uint64_t offset, std::uint8_t value) const;

    // True when the block begins with these bytes (a shorter block never does).
    bool StartsWith(std::string_view prefix) const;

private:
    bool Holds(std::uint64_t offset, std::uint64_t length) const {
        return offset <= m_size && length <= m_size - offset;
    }
    std::optional<std::uint64_t> Unsigned(std::uint64_t offset, unsigned width,
                                          ByteOrder order) const;

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};

// The accessors are small and run for every byte the walk reads, so they
// are defined here, inline.

inline ByteView ByteView::From(std::uint64_t offset) const {
    if (offset >= m_size) {
        return {};
    }
    return {m_data + offset, m_size - static_cast<std::size_t>(offset)};
}

inline std::optional<ByteView> ByteView::Slice(std::uint64_t offset, std::uint64_t length) const {
    if (!Holds(offset, length)) {
        return std::nullopt;
    }
    return ByteView{m_data + offset, static_cast<std::size_t>(length)};
}

inline std::optional<std::uint64_t> ByteView::Unsigned(std::uint64_t offset, unsigned width,
                                                       ByteOrder order) const {
    if (!Holds(offset, width)) {
        return std::nullopt;
    }
    const std::uint8_t* first = m_data + offset;
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        const unsigned index = order == ByteOrder::BigEndian ? i : width - 1 - i;
        value = (value << 8) | first[index];
    }
    return value;
}

inline std::optional<std::uint8_t> ByteView::U8(std::uint64_t offset) const {
    if (!Holds(offset, 1)) {
        return std::nullopt;
    }
    return m_data[offset];
}

inline std::optional<std::uint16_t> ByteView::U16(std::uint64_t offset, ByteOrder order) const {
    const auto value = Unsigned(offset, 2, order);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*value);
}

inline std::optional<std::uint32_t> ByteView::U32(std::uint64_t offset, ByteOrder order) const {
    const auto value = Unsigned(offset, 4, order);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

inline std::optional<std::uint64_t> ByteView::U64(std::uint64_t offset, ByteOrder order) const {
    return Unsigned(offset, 8, order);
}

inline bool ByteView::Write8(std::uint64_t offset, std::uint8_t value) const {
    if (!Holds(offset, 1)) {
        return false;
    }
    m_data[offset] = value;
    return true;
}

inline bool ByteView::StartsWith(std::string_view prefix) const {
    return Holds(0, prefix.size()) &&
           (prefix.empty() || std::memcmp(m_data, prefix.data(), prefix.size()) == 0);
}

}  // namespace tolvane
