#pragma once

// Bytes for test files, seed corpora and benchmark trees: numbers of a chosen
// width in a chosen byte order, texts, fills.

#include <cstdint>
#include <string_view>
#include <utility>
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

// Appends numbers and texts to a byte vector in one byte order.
class ByteWriter {
public:
    explicit ByteWriter(Order order = Order::Big) : m_order(order) {}

    ByteWriter& U8(std::uint8_t value) {
        m_bytes.push_back(value);
        return *this;
    }
    ByteWriter& U16(std::uint16_t value) { return Append(Encode(value, 2, m_order)); }
    ByteWriter& U32(std::uint32_t value) { return Append(Encode(value, 4, m_order)); }
    ByteWriter& U64(std::uint64_t value) { return Append(Encode(value, 8, m_order)); }
    ByteWriter& Text(std::string_view text) { return Append(BytesOf(text)); }
    ByteWriter& Append(const Bytes& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    ByteWriter& Fill(std::size_t count, std::uint8_t value) {
        m_bytes.resize(m_bytes.size() + count, value);
        return *this;
    }

    std::size_t Size() const { return m_bytes.size(); }
    const Bytes& Data() const { return m_bytes; }
    Bytes Take() { return std::move(m_bytes); }

private:
    Order m_order;
    Bytes m_bytes;
};

}  // namespace tolvane::fixture
