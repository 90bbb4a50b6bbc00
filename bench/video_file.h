#pragma once

#include <cstdint>

#include "file_image.h"

namespace tolvane::bench {

// A camera video in the ISO base media layout: ftyp, mdat with mediaSize
// bytes of media data, then moov holding an mvhd with the creation time.
FileImage VideoFile(std::int64_t creationTime, std::uint64_t mediaSize, bool quickTime);

}  // namespace tolvane::bench
