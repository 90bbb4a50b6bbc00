#include "jpeg_head_walk.h"

#include <optional>

namespace tolvane::bench {

namespace {

// Every read of the file's bytes goes through here: nothing past the end.
class ByteView {
public:
    explicit ByteView(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::optional<std::uint8_t> At(std::size_t i) const {
        if (i >= m_bytes.size()) return std::nullopt;
        return m_bytes[i];
    }
    std::optional<std::uint16_t> Be16(std::size_t i) const {
        const auto high = At(i), low = At(i + 1);
        if (!high || !low) return std::nullopt;
        return static_cast<std::uint16_t>(*high << 8 | *low);
    }
    bool Has(std::size_t count) const { return count <= m_bytes.size(); }

private:
    std::span<const std::uint8_t> m_bytes;
};

HeadWalk More(std::size_t need, bool exif) { return {HeadWalk::Status::More, need, exif}; }

constexpr std::uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kApp1 = 0xE1;

}  // namespace

// Start of image (0xFF 0xD8), then segments: one or more 0xFF, the marker
// code, a big-endian length counting itself and the payload. The walk ends
// at the start-of-scan marker (0xFF 0xDA).
HeadWalk WalkJpegHead(std::span<const std::uint8_t> bytes) {
    const ByteView view(bytes);
    if (!view.Has(2)) return More(2, false);
    if (view.At(0) != 0xFF || view.At(1) != kSoi) return {};
    bool exif = false;
    std::size_t pos = 2;
    for (;;) {
        if (!view.Has(pos + 1)) return More(pos + 1, exif);
        if (view.At(pos) != 0xFF) return {};
        while (view.At(pos) == 0xFF) ++pos;
        const auto code = view.At(pos);
        if (!code) return More(pos + 1, exif);
        if (*code == kSos) return {HeadWalk::Status::Complete, pos + 1, exif};
        if (*code == kEoi) return {};
        const auto length = view.Be16(pos + 1);
        if (!length) return More(pos + 3, exif);
        if (*length < 2) return {};
        if (*code == kApp1) {
            if (!view.Has(pos + 7)) return More(pos + 7, exif);
            exif = exif || (*length >= 6 && view.At(pos + 3) == 'E' && view.At(pos + 4) == 'x' &&
                            view.At(pos + 5) == 'i' && view.At(pos + 6) == 'f');
        }
        pos += 1 + *length;
    }
}

}  // namespace tolvane::bench
