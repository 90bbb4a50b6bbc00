/*
 * Presents a list of extents of another source as one continuous run of bytes, in list order. A
 * read walks the extents from the first, adding up their lengths to find where each begins.
 */
#include "bytes/extent_source.h"

#include <algorithm>

namespace tolvane {

ExtentSource::ExtentSource(ByteSource& inner, std::vector<Extent> extents)
    : m_inner(inner), m_extents(std::move(extents)) {
    for (const Extent& extent : m_extents) m_size += extent.length;
}

SourceRead ExtentSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    SourceRead total;
    std::uint64_t extentStart = 0;
    for (const Extent& extent : m_extents) {
        if (bytes.empty()) break;
        const std::uint64_t extentEnd = extentStart + extent.length;
        if (offset < extentEnd) {
            // offset is never below extentStart here. With extents of 10 bytes at 100 and 20 at
            // 500, reading 10 from offset 5 takes 5 bytes at 105, then 5 at 500.
            const std::uint64_t within = offset - extentStart;
            const auto length = static_cast<std::size_t>(
                std::min<std::uint64_t>(bytes.size(), extent.length - within));
            const SourceRead got = m_inner.ReadAt(extent.offset + within, bytes.first(length));
            total.count += got.count;
            // Going on after a short read would leave a gap in the buffer.
            if (got.error != ByteError::None || got.count < length) {
                total.error = got.error;
                total.number = got.number;
                return total;
            }
            bytes = bytes.subspan(length);
            offset += length;
        }
        extentStart = extentEnd;
    }
    return total;
}

}  // namespace tolvane
