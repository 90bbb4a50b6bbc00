#pragma once

#include <cstdint>
#include <vector>

#include "bytes/byte_source.h"
#include "exif/exif_times.h"

namespace tolvane {

// Where a reader puts the raw bytes of the file's XMP packet, when its
// caller asks for them (null: not asked, and nothing is done for them). A
// packet is taken only from bytes the budget allows.
using XmpPacket = std::vector<std::uint8_t>;

// One reader per photo container family; each expects a file of its own
// kind (see photo_date.cpp for how they are told apart), reads it through
// the bounded reader only (a JPEG file through the source its caller
// bounds), finds its EXIF block and walks it with the one walk of every
// container: a JPEG file (also RAF's embedded one) by the JPEG rules, every
// other container by ExifTimesRule::ExifDirectoryFirst.
ExifTimes ReadJpegFileTimes(ByteSource& source, XmpPacket* xmp);
ExifTimes ReadTiffFileTimes(BoundedReader& reader, XmpPacket* xmp);
ExifTimes ReadRafTimes(BoundedReader& reader, XmpPacket* xmp);
ExifTimes ReadHeifTimes(BoundedReader& reader, XmpPacket* xmp);
ExifTimes ReadCr3Times(BoundedReader& reader);
ExifTimes ReadPngTimes(BoundedReader& reader, XmpPacket* xmp);
ExifTimes ReadWebpTimes(BoundedReader& reader, XmpPacket* xmp);

}  // namespace tolvane
