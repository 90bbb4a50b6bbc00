#include "jpeg_head_walk.h"

namespace tolvane::bench {

namespace {

HeadWalk More(std::size_t need, bool exif) { return {HeadWalk::Status::More, need, exif}; }

constexpr std::uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kApp1 = 0xE1;

}  // namespace

// Start of image (0xFF 0xD8), then segments: one or more 0xFF, the marker
// code, a big-endian length counting itself and the payload. The walk ends
// at the start-of-scan marker (0xFF 0xDA).
HeadWalk WalkJpegHead(ByteView view) {
    const auto has = [&view](std::size_t count) { return count <= view.size(); };
    if (!has(2)) return More(2, false);
    if (view.U8(0) != 0xFF || view.U8(1) != kSoi) return {};
    bool exif = false;
    std::size_t pos = 2;
    for (;;) {
        if (!has(pos + 1)) return More(pos + 1, exif);
        if (view.U8(pos) != 0xFF) return {};
        while (view.U8(pos) == 0xFF) ++pos;
        const auto code = view.U8(pos);
        if (!code) return More(pos + 1, exif);
        if (*code == kSos) return {HeadWalk::Status::Complete, pos + 1, exif};
        if (*code == kEoi) return {};
        const auto length = view.U16(pos + 1, ByteOrder::BigEndian);
        if (!length) return More(pos + 3, exif);
        if (*length < 2) return {};
        if (*code == kApp1) {
            if (!has(pos + 7)) return More(pos + 7, exif);
            exif = exif || (*length >= 6 && view.From(pos + 3).StartsWith("Exif"));
        }
        pos += 1 + *length;
    }
}

}  // namespace tolvane::bench
