#pragma once

#include "bytes/byte_source.h"
#include "exif/exif_times.h"

namespace tolvane {

// One reader per photo container family; each expects a file of its own
// kind (see photo_date.cpp for how they are told apart), reads it through
// the bounded reader only (a JPEG file through the source its caller
// bounds), finds its EXIF block and walks it with the one
// walk of every container: a JPEG file (also RAF's embedded one) by the
// JPEG rules, every other container by ExifTimesRule::ExifDirectoryFirst.
ExifTimes ReadJpegFileTimes(ByteSource& source);
ExifTimes ReadTiffFileTimes(BoundedReader& reader);
ExifTimes ReadRafTimes(BoundedReader& reader);
ExifTimes ReadHeifTimes(BoundedReader& reader);
ExifTimes ReadCr3Times(BoundedReader& reader);
ExifTimes ReadPngTimes(BoundedReader& reader);
ExifTimes ReadWebpTimes(BoundedReader& reader);

}  // namespace tolvane
