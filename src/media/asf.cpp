#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "bytes/byte_view.h"
#include "media/container_readers.h"
#include "media/moment_values.h"

namespace tolvane {

namespace {

// ASF: objects of a 16-byte GUID and a u64 little-endian size (these 24
// bytes included). The file starts with the Header Object, whose head (GUID,
// size, u32 count of header objects, two reserved bytes: 30 bytes) is
// followed by the header objects. The File Properties Object holds after its
// 24-byte head the file's GUID (16), its size (u64) and its creation date:
// a u64 of 100-ns ticks since 1601-01-01 UTC.
using Guid = std::array<std::uint8_t, 16>;

constexpr Guid kFilePropertiesGuid = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                      0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr std::uint64_t kHeaderObjectHead = 30;
constexpr std::uint64_t kObjectHead = 24;
constexpr std::uint64_t kCreationDateOffset = kObjectHead + 16 + 8;
constexpr std::uint64_t kTicksPerSecond = 10000000;

}  // namespace

std::optional<MediaMoment> ReadAsfMoment(BoundedReader& reader) {
    auto head = reader.Read(0, kHeaderObjectHead);
    if (!head) return std::nullopt;
    const ByteView headView{head->data(), head->size()};
    const auto headerSize = headView.U64(16, ByteOrder::LittleEndian);
    const auto count = headView.U32(24, ByteOrder::LittleEndian);
    if (!headerSize || !count || *headerSize < kHeaderObjectHead ||
        *headerSize > reader.FileSize()) {
        return std::nullopt;
    }
    std::uint64_t at = kHeaderObjectHead;
    for (std::uint32_t i = 0; i < *count && at < *headerSize; ++i) {
        auto object = reader.Read(at, std::min(kObjectHead, *headerSize - at));
        if (!object || object->size() != kObjectHead) return std::nullopt;
        const ByteView view{object->data(), object->size()};
        const auto size = view.U64(16, ByteOrder::LittleEndian);
        if (!size || *size < kObjectHead || *size > *headerSize - at) return std::nullopt;
        if (std::memcmp(object->data(), kFilePropertiesGuid.data(), kFilePropertiesGuid.size()) ==
            0) {
            if (*size < kCreationDateOffset + 8) return std::nullopt;
            auto date = reader.Read(at + kCreationDateOffset, 8);
            if (!date) return std::nullopt;
            const auto ticks = ByteView{date->data(), date->size()}.U64(0, ByteOrder::LittleEndian);
            if (!ticks || *ticks == 0) return std::nullopt;
            return MomentSinceEpoch(static_cast<std::int64_t>(*ticks / kTicksPerSecond),
                                    kEpoch1601);
        }
        at += *size;
    }
    return std::nullopt;
}

}  // namespace tolvane
