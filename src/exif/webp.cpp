
#include "bytes/byte_view.h"
#include "bytes/iso_box.h"
#include "exif/photo_readers.h"

namespace tolvane {

namespace {

constexpr unsigned kMaxChunks = 4096;

}  // namespace

// WebP, little-endian: "RIFF", u32 size of what follows, "WEBP", then
// chunks: a four-letter type, u32 data length, the data, and a zero byte
// when the length is odd. EXIF holds a bare TIFF block (tolerated:
// "Exif\0\0" before it), usually after the image data.
ExifTimes ReadWebpTimes(BoundedReader& reader) {
    auto head = reader.Read(4, 4);
    if (!head) return {};
    const std::uint64_t riffEnd =
        8 + std::uint64_t{*ByteView{head->data(), head->size()}.U32(0, ByteOrder::LittleEndian)};
    if (riffEnd > reader.FileSize()) return {};
    std::uint64_t at = 12;
    for (unsigned walked = 0; walked < kMaxChunks && riffEnd - at >= 8; ++walked) {
        auto chunk = reader.Read(at, 8);
        if (!chunk) return {};
        const ByteView view{chunk->data(), chunk->size()};
        const std::uint64_t length = *view.U32(4, ByteOrder::LittleEndian);
        const std::uint64_t dataBegin = at + 8;
        if (length > riffEnd - dataBegin) return {};
        if (*view.U32(0, ByteOrder::BigEndian) == FourCc("EXIF")) {
            ExifTimesCollector collector(ExifTimesRule::ExifDirectoryFirst);
            WalkTiffBlock(reader, dataBegin, dataBegin + length, DirectoryKind::Main, collector);
            return collector.Times();
        }
        at = dataBegin + length + (length & 1);
        if (at > riffEnd) return {};
    }
    return {};
}

}  // namespace tolvane
