// The photo files whose EXIF block is a TIFF file itself, or a JPEG file's:
// JPEG, TIFF and the raw formats built on it, and RAF.

#include "bytes/byte_view.h"
#include "bytes/extent_source.h"
#include "exif/exif_reader.h"
#include "exif/photo_readers.h"

namespace tolvane {

// Every Exif APP1 segment's payload, and the first XMP APP1 segment's packet.
void LocateJpegBlocks(BoundedReader& reader, ExifBlocks& found) {
    CExifReader jpeg(nullptr);
    jpeg.HandTo(&found);
    jpeg.ReadJpegSections(reader);
}

// TIFF, DNG, CR2, NEF, NRW, ARW, PEF, SRW, ORF, RW2: the file is the block,
// and its tag 700 holds the XMP packet.
void LocateTiffBlocks(BoundedReader& reader, ExifBlocks& found) {
    found.Block(reader, 0, reader.FileSize(), DirectoryKind::Main, ExifBlocks::XmpTag::TiffXmp);
}

// RAF, big-endian:
//   0   16  "FUJIFILMCCD-RAW "
//   84   4  offset of the embedded JPEG file
//   88   4  its length
// The JPEG file carries the EXIF block.
void LocateRafBlocks(BoundedReader& reader, ExifBlocks& found) {
    auto head = reader.Read(84, 8);
    if (!head) return;
    const ByteView view{head->data(), head->size()};
    const std::uint64_t offset = *view.U32(0, ByteOrder::BigEndian);
    const std::uint64_t length = *view.U32(4, ByteOrder::BigEndian);
    if (offset > reader.FileSize() || length > reader.FileSize() - offset) return;
    ExtentSource jpeg(reader, {{offset, length}});
    BoundedReader within(jpeg, length);
    LocateJpegBlocks(within, found);
}

}  // namespace tolvane
