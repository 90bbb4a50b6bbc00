
#include "bytes/block_in_hand.h"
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
// "Exif\0\0" before it), usually after the image data; "XMP " holds the XMP
// packet. The headers are read from the block in hand.
void LocateWebpBlocks(BoundedReader& reader, ExifBlocks& found) {
    auto head = reader.Read(4, 4);
    if (!head) return;
    const std::uint64_t riffEnd =
        8 + std::uint64_t{*ByteView{head->data(), head->size()}.U32(0, ByteOrder::LittleEndian)};
    if (riffEnd > reader.FileSize()) return;
    BlockInHand hand(reader);
    bool exifRead = false;
    std::uint64_t at = 12;
    for (unsigned walked = 0; walked < kMaxChunks && riffEnd - at >= 8; ++walked) {
        const auto chunk = hand.Bytes(at, 8);
        if (!chunk) break;
        const std::uint32_t type = *chunk->U32(0, ByteOrder::BigEndian);
        const std::uint64_t length = *chunk->U32(4, ByteOrder::LittleEndian);
        const std::uint64_t dataBegin = at + 8;
        if (length > riffEnd - dataBegin) break;
        if (type == FourCc("EXIF") && !exifRead) {
            HeldSource file = hand.Source();
            found.Block(file, dataBegin, dataBegin + length, DirectoryKind::Main);
            exifRead = true;
        } else if (type == FourCc("XMP ") && found.WantsXmp()) {
            found.XmpAt(reader, {{dataBegin, length}});
        }
        if (exifRead && !found.WantsXmp()) break;
        at = dataBegin + length + (length & 1);
        if (at > riffEnd) break;
    }
}

}  // namespace tolvane
