// Feeds arbitrary bytes to the XMP reader as a packet or a sidecar. It must
// give the same answer when asked twice, never a moment and an error at
// once, and only a moment a file can be named by.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exif/xmp_date.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view packet(reinterpret_cast<const char*>(data), size);
    const tolvane::OrError<tolvane::Moment> read = tolvane::XmpShotMoment(packet);
    const tolvane::OrError<tolvane::Moment> again = tolvane::XmpShotMoment(packet);
    if (read.value != again.value || read.error != again.error) std::abort();
    if (read.value && read.error) std::abort();
    if (read.value && !tolvane::IsUsableWall(read.value->wall)) std::abort();
    return 0;
}
