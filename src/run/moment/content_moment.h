#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/moment.h"
#include "run/moment/content_read.h"

namespace tolvane {

// How a file's content is read for its shot moment.
enum class ContentKind {
    Jpeg,      // a ".jpg" file's EXIF date, JPEG content only
    JpegLike,  // a ".jpg" file's with more photo formats: JPEG first, any other
               // photo format told from the first bytes
    Photo,     // the EXIF date of any photo format, told from the first bytes
    Media,     // the recording moment a video container stores
};

// What a file's content gave: its moment, or why none (Interrupted when a
// signal broke the reading off); and, when asked for, the raw bytes of a
// photo's XMP packet.
struct ContentMoment {
    OrError<Moment> moment;
    std::vector<std::uint8_t> xmp;
    std::string make;    // a photo's EXIF Make; empty when none
    std::string camera;  // a photo's EXIF Model; empty when none
    // The moment was stored as a UTC instant alone (a video's), shown on
    // the local clock.
    bool utcOnly = false;
};

// Opens path through OpenContent (read learns whether it could be read) and
// reads its content as kind. A video's moment is given only when a name can
// hold it (the years 1970 to 9999 on the local clock); a photo's is any real
// EXIF date-time.
ContentMoment ReadContentMoment(const std::string& path, ContentKind kind, bool withXmp,
                                ContentRead* read);

}  // namespace tolvane
