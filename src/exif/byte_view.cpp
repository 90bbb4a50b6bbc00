/*
 * Gives bounds-checked access to a run of bytes: an offset or length that does not fit yields an
 * empty result or false before memory is touched. The multi-byte readers share Unsigned, which
 * builds the number byte by byte, so neither alignment nor the machine's own byte order matters.
 */
#include "exif/byte_view.h"

#include <cstring>

namespace tolvane {

ByteView ByteView::From(std::uint64_t offset) const
{
    // Tested before the subtraction, which would wrap for an offset past the end.
    if (offset >= m_size) {
        return {};
    }
    return {m_data + offset, m_size - static_cast<std::size_t>(offset)};
}

std::optional<ByteView> ByteView::Slice(std::uint64_t offset, std::uint64_t length) const
{
    if (!Holds(offset, length)) {
        return std::nullopt;
    }
    return ByteView{m_data + offset, static_cast<std::size_t>(length)};
}

std::optional<std::uint64_t> ByteView::Unsigned(std::uint64_t offset, unsigned width,
                                                ByteOrder order) const
{
    if (!Holds(offset, width)) {
        return std::nullopt;
    }
    const std::uint8_t* first = m_data + offset;
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        // The most significant byte is taken first: bytes 12 34 (hex) give 0x1234 big-endian, and
        // little-endian, with index 1 then 0, 0x3412.
        const unsigned index = order == ByteOrder::BigEndian ? i : width - 1 - i;
        value = (value << 8) | first[index];
    }
    return value;
}

std::optional<std::uint8_t> ByteView::U8(std::uint64_t offset) const
{
    if (!Holds(offset, 1)) {
        return std::nullopt;
    }
    return m_data[offset];
}

std::optional<std::uint16_t> ByteView::U16(std::uint64_t offset, ByteOrder order) const
{
    const auto value = Unsigned(offset, 2, order);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*value);
}

std::optional<std::uint32_t> ByteView::U32(std::uint64_t offset, ByteOrder order) const
{
    const auto value = Unsigned(offset, 4, order);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

std::optional<std::uint64_t> ByteView::U64(std::uint64_t offset, ByteOrder order) const
{
    return Unsigned(offset, 8, order);
}

bool ByteView::Write8(std::uint64_t offset, std::uint8_t value) const
{
    if (!Holds(offset, 1)) {
        return false;
    }
    m_data[offset] = value;
    return true;
}

bool ByteView::StartsWith(std::string_view prefix) const
{
    // An empty prefix matches without calling memcmp, which must not get a null pointer even for
    // zero bytes.
    return Holds(0, prefix.size()) &&
           (prefix.empty() || std::memcmp(m_data, prefix.data(), prefix.size()) == 0);
}

}  // namespace tolvane
