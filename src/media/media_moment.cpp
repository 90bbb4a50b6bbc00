#include "media/media_moment.h"

#include <array>
#include <cstring>
#include <string_view>

#include "bytes/byte_source.h"
#include "bytes/byte_view.h"
#include "media/container_readers.h"
#include "media/moment_values.h"

namespace tolvane {

namespace {

enum class Container { Unknown, IsoMedia, Matroska, Asf, Avi };

constexpr std::array<std::uint8_t, 16> kAsfHeaderGuid = {
    0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// The box types an ISO base media or QuickTime file begins with.
constexpr std::array<std::string_view, 7> kFirstIsoBoxes = {"ftyp", "moov", "mdat", "free",
                                                            "skip", "wide", "pnot"};

// The container family, from the file's first sixteen bytes.
Container Sniff(ByteView head) {
    if (head.StartsWith("\x1A\x45\xDF\xA3")) return Container::Matroska;
    if (head.size() >= kAsfHeaderGuid.size() &&
        std::memcmp(head.data(), kAsfHeaderGuid.data(), kAsfHeaderGuid.size()) == 0) {
        return Container::Asf;
    }
    if (head.StartsWith("RIFF") && head.From(8).StartsWith("AVI ")) return Container::Avi;
    for (const std::string_view type : kFirstIsoBoxes) {
        if (head.From(4).StartsWith(type)) return Container::IsoMedia;
    }
    return Container::Unknown;
}

std::optional<MediaMoment> ReadStoredMoment(BoundedReader& reader) {
    auto head = reader.ReadUpTo(0, 16);
    if (!head) return std::nullopt;
    switch (Sniff(ByteView{head->data(), head->size()})) {
    case Container::IsoMedia: return ReadIsoMediaMoment(reader);
    case Container::Matroska: return ReadMatroskaMoment(reader);
    case Container::Asf: return ReadAsfMoment(reader);
    case Container::Avi: return ReadAviMoment(reader);
    case Container::Unknown: break;
    }
    return std::nullopt;
}

// The local clock's reading of a stored moment.
std::optional<Moment> LocalMoment(const MediaMoment& stored) {
    if (const auto* instant = std::get_if<UtcSeconds>(&stored))
        return LocalMomentOf(FileTime{instant->seconds});
    return std::get<Moment>(stored);
}

}  // namespace

OrError<Moment> ReadMediaMoment(ByteSource& source) {
    BoundedReader reader(source, kMediaReadBudget);
    const auto stored = ReadStoredMoment(reader);
    const std::optional<Moment> moment = stored ? LocalMoment(*stored) : std::nullopt;
    return ReadAnswer(moment, reader.FailedWith());
}

}  // namespace tolvane
