// Feeds arbitrary bytes to the video container reader as a file's content.
// It must stay within its read budget, give the same answer when asked
// twice, and give only a moment a file can be named by.

#include <cstdint>
#include <cstdlib>

#include "bytes/byte_source.h"
#include "media/media_moment.h"
#include "support/counting_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvane::MemorySource memory(data, size);
    tolvane::test::CountingSource source(memory);
    const auto moment = tolvane::ReadMediaMoment(source);
    if (source.Bytes() > tolvane::kMediaReadBudget) std::abort();
    tolvane::MemorySource again(data, size);
    const auto second = tolvane::ReadMediaMoment(again);
    if (second.value != moment.value || second.error != moment.error) std::abort();
    if (moment.value && !tolvane::IsUsableWall(moment.value->wall)) std::abort();
    return 0;
}
