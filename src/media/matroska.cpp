#include <algorithm>
#include <cstdint>

#include "bytes/byte_view.h"
#include "media/container_readers.h"
#include "media/moment_values.h"

namespace tolvane {

namespace {

// EBML element: an ID of 1 to 4 bytes whose length is told by the first set
// bit of its first byte (the marker stays part of the ID), a size of 1 to 8
// bytes marked the same way (the marker removed; all value bits set means
// "unknown", the element runs to the end of its parent), then the data.
struct Element {
    std::uint32_t id = 0;
    std::uint64_t dataBegin = 0;
    std::uint64_t end = 0;
    bool unknownSize = false;
};

constexpr std::uint32_t kEbmlHeaderId = 0x1A45DFA3;
constexpr std::uint32_t kSegmentId = 0x18538067;
constexpr std::uint32_t kInfoId = 0x1549A966;
constexpr std::uint32_t kDateUtcId = 0x4461;

// The length of a variable-size integer from its first byte; 0 when it
// would be longer than maxLength.
unsigned VintLength(std::uint8_t first, unsigned maxLength) {
    for (unsigned length = 1; length <= maxLength; ++length) {
        if (first & (0x80u >> (length - 1))) return length;
    }
    return 0;
}

std::optional<Element> ReadElement(BoundedReader& reader, std::uint64_t offset,
                                   std::uint64_t parentEnd) {
    if (offset >= parentEnd) return std::nullopt;
    auto head = reader.ReadUpTo(offset, std::min<std::uint64_t>(12, parentEnd - offset));
    if (!head) return std::nullopt;
    const ByteView view{head->data(), head->size()};
    const auto first = view.U8(0);
    if (!first) return std::nullopt;
    const unsigned idLength = VintLength(*first, 4);
    if (idLength == 0) return std::nullopt;
    Element element;
    for (unsigned i = 0; i < idLength; ++i) {
        const auto byte = view.U8(i);
        if (!byte) return std::nullopt;
        element.id = element.id << 8 | *byte;
    }
    const auto sizeFirst = view.U8(idLength);
    if (!sizeFirst) return std::nullopt;
    const unsigned sizeLength = VintLength(*sizeFirst, 8);
    if (sizeLength == 0) return std::nullopt;
    const std::uint64_t valueBits = 7 * sizeLength;
    std::uint64_t size = *sizeFirst & (0xFFu >> sizeLength);
    for (unsigned i = 1; i < sizeLength; ++i) {
        const auto byte = view.U8(idLength + i);
        if (!byte) return std::nullopt;
        size = size << 8 | *byte;
    }
    element.dataBegin = offset + idLength + sizeLength;
    if (element.dataBegin > parentEnd) return std::nullopt;
    element.unknownSize = size == (std::uint64_t{1} << valueBits) - 1;
    if (element.unknownSize) {
        element.end = parentEnd;
    } else {
        if (size > parentEnd - element.dataBegin) return std::nullopt;
        element.end = element.dataBegin + size;
    }
    return element;
}

// More elements than a file's header, segment or info holds before the one
// sought; a longer run is read only this far.
constexpr unsigned kMaxElements = 4096;

// The first element with an ID among those from begin to end. An element of
// unknown size cannot be stepped over, so the walk ends at one unless it is
// the one sought. Every step moves forward by at least its header.
std::optional<Element> FindElement(BoundedReader& reader, std::uint64_t begin, std::uint64_t end,
                                   std::uint32_t id) {
    std::uint64_t at = begin;
    for (unsigned walked = 0; at < end && walked < kMaxElements; ++walked) {
        const auto element = ReadElement(reader, at, end);
        if (!element) return std::nullopt;
        if (element->id == id) return element;
        if (element->unknownSize) return std::nullopt;
        at = element->end;
    }
    return std::nullopt;
}

}  // namespace

// The file: the EBML header element, then the Segment; Segment/Info/DateUTC
// is a signed big-endian integer of nanoseconds since 2001-01-01 UTC.
std::optional<MediaMoment> ReadMatroskaMoment(BoundedReader& reader) {
    const auto header = ReadElement(reader, 0, reader.FileSize());
    if (!header || header->id != kEbmlHeaderId || header->unknownSize) return std::nullopt;
    const auto segment = FindElement(reader, header->end, reader.FileSize(), kSegmentId);
    if (!segment) return std::nullopt;
    const auto info = FindElement(reader, segment->dataBegin, segment->end, kInfoId);
    if (!info || info->unknownSize) return std::nullopt;
    const auto date = FindElement(reader, info->dataBegin, info->end, kDateUtcId);
    if (!date || date->unknownSize || date->end - date->dataBegin != 8) return std::nullopt;
    auto bytes = reader.Read(date->dataBegin, 8);
    if (!bytes) return std::nullopt;
    const auto value = ByteView{bytes->data(), bytes->size()}.U64(0, ByteOrder::BigEndian);
    if (!value) return std::nullopt;
    const auto nanoseconds = static_cast<std::int64_t>(*value);
    if (nanoseconds == 0) return std::nullopt;
    // Whole seconds, rounded down also before 2001.
    std::int64_t seconds = nanoseconds / 1000000000;
    if (nanoseconds % 1000000000 < 0) --seconds;
    return MomentSinceEpoch(seconds, kEpoch2001);
}

}  // namespace tolvane
