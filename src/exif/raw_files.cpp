// The photo files whose EXIF block is a TIFF file itself, or a JPEG file's:
// JPEG, TIFF and the raw formats built on TIFF, and RAF.

#include <optional>
#include <string>
#include <string_view>

#include "bytes/byte_view.h"
#include "bytes/extent_source.h"
#include "exif/exif_date_time.h"
#include "exif/exif_reader.h"
#include "exif/photo_readers.h"
#include "exif/tiff_dates.h"

namespace tolvane {

std::optional<std::string> ReadJpegFileDate(BoundedReader& reader) {
    ExifRecord record{};
    {
        CExifReader jpeg(&record);
        jpeg.ReadJpegSections(reader);
    }
    if (!record.hasExif) return std::nullopt;
    const std::string_view stored(record.shotDateTime, sizeof record.shotDateTime);
    const std::string date(stored.substr(0, stored.find('\0')));
    if (!IsExifDateTime(date)) return std::nullopt;
    return date;
}

// TIFF, DNG, CR2, NEF, NRW, ARW, PEF, SRW, ORF, RW2: the file is the block.
std::optional<std::string> ReadTiffFileDate(BoundedReader& reader) {
    return ShotDateOf(ReadTiffDates(reader, 0, reader.FileSize()));
}

// RAF, big-endian:
//   0   16  "FUJIFILMCCD-RAW "
//   84   4  offset of the embedded JPEG file
//   88   4  its length
// The JPEG file carries the EXIF block.
std::optional<std::string> ReadRafDate(BoundedReader& reader) {
    auto head = reader.Read(84, 8);
    if (!head) return std::nullopt;
    const ByteView view{head->data(), head->size()};
    const std::uint64_t offset = *view.U32(0, ByteOrder::BigEndian);
    const std::uint64_t length = *view.U32(4, ByteOrder::BigEndian);
    if (offset > reader.FileSize() || length > reader.FileSize() - offset) return std::nullopt;
    ExtentSource jpeg(reader, {{offset, length}});
    BoundedReader within(jpeg, length);
    return ReadJpegFileDate(within);
}

}  // namespace tolvane
