// Feeds arbitrary bytes to the photo readers (every format they tell apart
// by its first bytes) as a file's content. They must stay within their read
// budget, give the same answer when asked twice, and give only a date a
// file can be named by.

#include <cstdint>
#include <cstdlib>

#include "bytes/byte_source.h"
#include "exif/exif_date_time.h"
#include "exif/photo_date.h"
#include "support/counting_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvane::MemorySource memory(data, size);
    tolvane::test::CountingSource source(memory);
    const auto date = tolvane::ReadPhotoDate(source);
    if (source.Bytes() > tolvane::kPhotoReadBudget) std::abort();
    tolvane::MemorySource again(data, size);
    if (tolvane::ReadPhotoDate(again) != date) std::abort();
    if (date && !tolvane::IsExifDateTime(*date)) std::abort();
    return 0;
}
