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
ExifTimes ReadJpegFileTimes(ByteSource& source) {
    ExifRecord record{};
    ExifTimesCollector collector(ExifTimesRule::LastMet);
    {
        CExifReader jpeg(&record);
        jpeg.WatchEntries(&collector);
        jpeg.ReadJpegSections(source);
    }
    if (!record.hasExif) return {};
    ExifTimes times = collector.Times();
    const std::string_view stored(record.shotDateTime, sizeof record.shotDateTime);
    times.date = std::string(stored.substr(0, stored.find('\0')));
    return times;
}

// TIFF, DNG, CR2, NEF, NRW, ARW, PEF, SRW, ORF, RW2: the file is the block.
ExifTimes ReadTiffFileTimes(BoundedReader& reader) {
    ExifTimesCollector collector(ExifTimesRule::ExifDirectoryFirst);
    WalkTiffBlock(reader, 0, reader.FileSize(), DirectoryKind::Main, collector);
    return collector.Times();
}

// RAF, big-endian:
//   0   16  "FUJIFILMCCD-RAW "
//   84   4  offset of the embedded JPEG file
//   88   4  its length
// The JPEG file carries the EXIF block.
ExifTimes ReadRafTimes(BoundedReader& reader) {
    auto head = reader.Read(84, 8);
    if (!head) return {};
    const ByteView view{head->data(), head->size()};
    const std::uint64_t offset = *view.U32(0, ByteOrder::BigEndian);
    const std::uint64_t length = *view.U32(4, ByteOrder::BigEndian);
    if (offset > reader.FileSize() || length > reader.FileSize() - offset) return {};
    ExtentSource jpeg(reader, {{offset, length}});
    BoundedReader within(jpeg, length);
    return ReadJpegFileTimes(within);
}

}  // namespace tolvane
