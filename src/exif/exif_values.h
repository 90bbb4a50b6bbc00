#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "bytes/byte_view.h"

namespace tolvane {

// Value formats of a directory entry, by format code.
enum ExifFormat : std::uint16_t {
    kFormatByte = 1,
    kFormatAscii = 2,
    kFormatShort = 3,
    kFormatLong = 4,
    kFormatRational = 5,
    kFormatSignedByte = 6,
    kFormatUndefined = 7,
    kFormatSignedShort = 8,
    kFormatSignedLong = 9,
    kFormatSignedRational = 10,
    kFormatFloat = 11,
    kFormatDouble = 12,
};

// Bytes per component of a format; nothing for an illegal code (0, above 12).
std::optional<unsigned> BytesPerComponent(std::uint16_t format);

// A converted value truncated toward zero, keeping the low 32 bits of the
// 64-bit whole number. Not-a-number and values beyond 64 bits give 0.
std::int32_t WholeNumber(double value);

// The length in inches of a resolution unit code (1 none, 2 inch, 3 cm,
// 4 mm, 5 micrometre); nothing for other codes.
std::optional<float> UnitFactor(std::int32_t unitCode);

// Copies bytes from the start of `from` into `to` up to the first zero byte,
// at most `limit` bytes, and stops at the end of `from` as well. The rest of
// the `limit` bytes of `to` are zeroed; nothing beyond them is written.
void CopyText(ByteView from, char* to, std::size_t limit);

}  // namespace tolvane
