// Feeds arbitrary bytes to the Google Takeout JSON reader. It must give the
// same answer when asked twice, never an instant and an error at once, and
// only an instant after 1970 and before the year 10000.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exif/takeout_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    const tolvane::OrError<tolvane::FileTime> read = tolvane::TakeoutTakenTime(json);
    const tolvane::OrError<tolvane::FileTime> again = tolvane::TakeoutTakenTime(json);
    if (read.value.has_value() != again.value.has_value() || read.error != again.error)
        std::abort();
    if (read.value && (read.error || read.value->seconds != again.value->seconds)) std::abort();
    if (read.value && (read.value->seconds <= 0 || read.value->seconds > 253402300799))
        std::abort();
    return 0;
}
