/*
 * Turns the raw bytes of EXIF values into numbers and text. ConvertValue picks a decoding by
 * format code and returns a double, which holds any 32-bit integer exactly; WholeNumber can then
 * narrow such a double to 32 bits. The byte order comes from m_bBigEndian, which must be set
 * before a value is converted.
 */
#include "exif/exif_values.h"

#include <array>
#include <bit>
#include <cstring>

#include "exif/exif_reader.h"

namespace tolvane {

namespace {

// Indexed by format code; slot 0 only keeps the codes aligned, as BytesPerComponent rejects code 0
// before the lookup.
constexpr std::array<unsigned, 13> kBytesPerComponent = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

}  // namespace

std::optional<unsigned> BytesPerComponent(std::uint16_t format) {
    if (format == 0 || format >= kBytesPerComponent.size()) {
        return std::nullopt;
    }
    return kBytesPerComponent[format];
}

std::int32_t WholeNumber(double value) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // The negated form also catches not-a-number, which fails both comparisons; casting it or an
    // out-of-range value to int64 would be undefined.
    if (!(value > -kLimit && value < kLimit)) {
        return 0;
    }
    const auto whole = static_cast<std::int64_t>(value);
    // The unsigned step reduces modulo 2^32: 4294967295.0 becomes -1, 4294967296.0 becomes 0.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole));
}

std::optional<float> UnitFactor(std::int32_t unitCode) {
    switch (unitCode) {
    case 1:
    case 2: return 1.0f;
    case 3: return static_cast<float>(1.0 / 2.54);
    case 4: return static_cast<float>(1.0 / 25.4);
    case 5: return static_cast<float>(1.0 / 25400.0);
    default: return std::nullopt;
    }
}

void CopyText(ByteView from, char* to, std::size_t limit) {
    std::size_t copied = 0;
    for (; copied < limit; ++copied) {
        const auto byte = from.U8(copied);
        if (!byte || *byte == 0) {
            break;
        }
        to[copied] = static_cast<char>(*byte);
    }
    // When `limit` bytes were copied this clears nothing, so `to` then has no terminating zero.
    std::memset(to + copied, 0, limit - copied);
}

// The first component of a value in the block's byte order. A value that the
// block's end cuts off converts to 0. RATIONAL and SRATIONAL both divide two
// signed 32-bit halves; a zero divisor gives 0.
double CExifReader::ConvertValue(ByteView value, std::uint16_t format) const {
    const ByteOrder order = m_bBigEndian ? ByteOrder::BigEndian : ByteOrder::LittleEndian;
    switch (format) {
    case kFormatByte: return value.U8(0).value_or(0);
    case kFormatShort: return value.U16(0, order).value_or(0);
    case kFormatLong: return value.U32(0, order).value_or(0);
    case kFormatRational:
    case kFormatSignedRational: {
        const auto numerator = value.U32(0, order);
        const auto denominator = value.U32(4, order);
        if (!numerator || !denominator || *denominator == 0) {
            return 0;
        }
        // Dividing as double keeps fractions (1/2 gives 0.5) and avoids integer overflow for -2^31
        // / -1.
        return static_cast<double>(static_cast<std::int32_t>(*numerator)) /
               static_cast<std::int32_t>(*denominator);
    }
    case kFormatSignedByte: return static_cast<std::int8_t>(value.U8(0).value_or(0));
    case kFormatSignedShort: return static_cast<std::int16_t>(value.U16(0, order).value_or(0));
    case kFormatSignedLong: return static_cast<std::int32_t>(value.U32(0, order).value_or(0));
    case kFormatFloat: return std::bit_cast<float>(value.U32(0, order).value_or(0));
    case kFormatDouble: return std::bit_cast<double>(value.U64(0, order).value_or(0));
    // Text and undefined bytes have no numeric value here.
    default: return 0;
    }
}

}  // namespace tolvane
