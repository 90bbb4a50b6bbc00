#pragma once

#include "bytes/byte_source.h"
#include "exif/exif_blocks.h"

namespace tolvane {

// One locator per photo container family; each expects a file of its own
// kind (see photo_date.cpp for how they are told apart and by which rule
// their blocks are walked), reads it through the bounded reader only, and
// hands its EXIF blocks and XMP packet to found as it finds them.
void LocateJpegBlocks(BoundedReader& reader, ExifBlocks& found);
void LocateTiffBlocks(BoundedReader& reader, ExifBlocks& found);
void LocateRafBlocks(BoundedReader& reader, ExifBlocks& found);
void LocateHeifBlocks(BoundedReader& reader, ExifBlocks& found);
void LocateCr3Blocks(BoundedReader& reader, ExifBlocks& found);
void LocatePngBlocks(BoundedReader& reader, ExifBlocks& found);
void LocateWebpBlocks(BoundedReader& reader, ExifBlocks& found);

}  // namespace tolvane
