// Feeds arbitrary bytes to the photo readers (every format they tell apart
// by its first bytes) as a file's content. They must stay within their read
// budget (a JPEG's head its own), give the same answer when asked twice, and
// give only the fields of an EXIF date-time and an offset within a day.

#include <cstdint>
#include <cstdlib>

#include "bytes/byte_source.h"
#include "exif/photo_date.h"
#include "support/counting_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvane::MemorySource memory(data, size);
    tolvane::test::CountingSource source(memory);
    const auto moment = tolvane::ReadPhotoMoment(source);
    if (source.Bytes() > tolvane::kPhotoReadBudget &&
        (size < 2 || data[0] != 0xFF || data[1] != 0xD8))
        std::abort();
    tolvane::MemorySource again(data, size);
    const auto second = tolvane::ReadPhotoMoment(again);
    if (second.value != moment.value || second.error != moment.error) std::abort();
    if (moment.value) {
        const tolvane::CalendarTime& w = moment.value->wall;
        if (w.year < 0 || w.year > 9999 || w.month < 1 || w.month > 12 || w.day < 1 || w.day > 31 ||
            w.hour < 0 || w.hour > 23 || w.minute < 0 || w.minute > 59 || w.second < 0 ||
            w.second > 59)
            std::abort();
        const auto offset = moment.value->utcOffsetMinutes;
        if (offset && (*offset <= -24 * 60 || *offset >= 24 * 60)) std::abort();
    }
    return 0;
}
