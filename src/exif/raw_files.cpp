// The photo files whose EXIF block is a TIFF file itself, or a JPEG file's:
// JPEG, TIFF and the raw formats built on it, and RAF.

#include <string_view>

#include "bytes/byte_view.h"
#include "bytes/extent_source.h"
#include "exif/exif_reader.h"
#include "exif/photo_readers.h"

namespace tolvane {

// The record's date by the JPEG rules (the last Exif segment parsed
// soundly, the DateTimeOriginal met last), and the other times from the
// same walks.
ExifTimes ReadJpegFileTimes(ByteSource& source, XmpPacket* xmp) {
    ExifRecord record{};
    ExifTimesCollector collector(ExifTimesRule::LastMet);
    {
        CExifReader jpeg(&record);
        jpeg.WatchEntries(&collector);
        jpeg.KeepXmp(xmp);
        jpeg.ReadJpegSections(source);
    }
    if (!record.hasExif) return {};
    ExifTimes times = collector.Times();
    const std::string_view stored(record.shotDateTime, sizeof record.shotDateTime);
    times.date = std::string(stored.substr(0, stored.find('\0')));
    return times;
}

namespace {

// The times, and the XMP packet of tag 700 (BYTE or UNDEFINED) in the first
// directory or one linked to it.
class TiffFileVisitor : public ExifTimesCollector {
public:
    explicit TiffFileVisitor(XmpPacket* xmp)
        : ExifTimesCollector(ExifTimesRule::ExifDirectoryFirst), m_xmp(xmp) {}
    void Entry(TiffBlock& block, const TiffEntry& entry, DirectoryKind kind) override {
        ExifTimesCollector::Entry(block, entry, kind);
        constexpr std::uint16_t kTagXmp = 700;
        if (m_xmp == nullptr || !m_xmp->empty() || entry.tag != kTagXmp ||
            kind != DirectoryKind::Main || (entry.format != 1 && entry.format != 7))
            return;
        if (const auto packet = block.Bytes(entry.valueOffset, entry.byteCount))
            m_xmp->assign(packet->data(), packet->data() + packet->size());
    }

private:
    XmpPacket* m_xmp;
};

}  // namespace

// TIFF, DNG, CR2, NEF, NRW, ARW, PEF, SRW, ORF, RW2: the file is the block.
ExifTimes ReadTiffFileTimes(BoundedReader& reader, XmpPacket* xmp) {
    TiffFileVisitor visitor(xmp);
    WalkTiffBlock(reader, 0, reader.FileSize(), DirectoryKind::Main, visitor);
    return visitor.Times();
}

// RAF, big-endian:
//   0   16  "FUJIFILMCCD-RAW "
//   84   4  offset of the embedded JPEG file
//   88   4  its length
// The JPEG file carries the EXIF block.
ExifTimes ReadRafTimes(BoundedReader& reader, XmpPacket* xmp) {
    auto head = reader.Read(84, 8);
    if (!head) return {};
    const ByteView view{head->data(), head->size()};
    const std::uint64_t offset = *view.U32(0, ByteOrder::BigEndian);
    const std::uint64_t length = *view.U32(4, ByteOrder::BigEndian);
    if (offset > reader.FileSize() || length > reader.FileSize() - offset) return {};
    ExtentSource jpeg(reader, {{offset, length}});
    BoundedReader within(jpeg, length);
    return ReadJpegFileTimes(within, xmp);
}

}  // namespace tolvane
