// Feeds arbitrary bytes to the photo readers (every format they tell apart
// by its first bytes) as a file's content. They must stay within their read
// budget, give the same answer when asked twice, and give only a date a
// file can be named by.

#include <cstdint>
#include <cstdlib>

#include "bytes/byte_source.h"
#include "exif/exif_date_time.h"
#include "exif/photo_date.h"

namespace {

// The bytes in memory, with a count of what the readers take from them.
class CountingSource : public tolvane::ByteSource {
public:
    CountingSource(const std::uint8_t* data, std::size_t size) : m_memory(data, size) {}
    std::uint64_t Size() const override { return m_memory.Size(); }
    tolvane::SourceRead ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
        const tolvane::SourceRead got = m_memory.ReadAt(offset, buffer);
        bytes += got.count;
        return got;
    }
    std::uint64_t bytes = 0;

private:
    tolvane::MemorySource m_memory;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CountingSource source(data, size);
    const auto date = tolvane::ReadPhotoDate(source);
    if (source.bytes > tolvane::kPhotoReadBudget) std::abort();
    tolvane::MemorySource again(data, size);
    if (tolvane::ReadPhotoDate(again) != date) std::abort();
    if (date && !tolvane::IsExifDateTime(*date)) std::abort();
    return 0;
}
