/*
 * Builds a byte buffer field by field, splitting numbers with shifts so the result does not depend
 * on the host's own byte order. U32 is built on U16 and U16 on U8, and each picks which half goes
 * first by the order fixed at construction. Take() hands the finished buffer over.
 */
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvane::bench {

// Appends numbers and texts to a byte vector in a chosen byte order.
class ByteWriter {
public:
    explicit ByteWriter(bool bigEndian = true) : m_bigEndian(bigEndian) {}

    void U8(std::uint8_t value) { m_bytes.push_back(value); }
    void U16(std::uint16_t value) {
        if (m_bigEndian) {
            U8(static_cast<std::uint8_t>(value >> 8));
            U8(static_cast<std::uint8_t>(value));
        } else {
            U8(static_cast<std::uint8_t>(value));
            U8(static_cast<std::uint8_t>(value >> 8));
        }
    }
    // 0x01020304 becomes 01 02 03 04 in big-endian order and 04 03 02 01 in little-endian order,
    // because both the halves and the bytes within them swap.
    void U32(std::uint32_t value) {
        if (m_bigEndian) {
            U16(static_cast<std::uint16_t>(value >> 16));
            U16(static_cast<std::uint16_t>(value));
        } else {
            U16(static_cast<std::uint16_t>(value));
            U16(static_cast<std::uint16_t>(value >> 16));
        }
    }
    void Text(std::string_view text) {
        for (char c : text) m_bytes.push_back(static_cast<std::uint8_t>(c));
    }
    void Bytes(const std::vector<std::uint8_t>& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    void Fill(std::size_t count, std::uint8_t value) {
        m_bytes.resize(m_bytes.size() + count, value);
    }

    std::size_t Size() const { return m_bytes.size(); }
    bool BigEndian() const { return m_bigEndian; }
    const std::vector<std::uint8_t>& Data() const { return m_bytes; }
    // Moves the bytes out and leaves the writer empty, so read Size() before calling it.
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    bool m_bigEndian;
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace tolvane::bench
