#pragma once

#include <cstddef>

#include "bytes/byte_view.h"

namespace tolvane::bench {

struct HeadWalk {
    enum class Status {
        Complete,  // the start-of-scan marker is in the bytes
        More,      // the walk needs at least `need` bytes from the file's start
        Invalid,   // no JPEG, a damaged chain, or end of image before the scan
    };
    Status status = Status::Invalid;
    std::size_t need = 0;
    bool exif = false;  // an APP1 segment whose payload begins with "Exif"
};

// Walks the marker segments of the first bytes of a JPEG file, as far as
// they go: how far a header reader must read to reach the start of scan.
HeadWalk WalkJpegHead(ByteView bytes);

}  // namespace tolvane::bench
