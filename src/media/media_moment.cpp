/*
 * Turns a video file into one recording moment on the local clock. The first sixteen bytes select
 * a container reader from a table, and that reader goes on with the same bounded reader, so
 * recognising the file and parsing it draw on one budget. What comes back is either a UTC instant,
 * which is converted to local time, or a wall clock, which passes through unchanged.
 */
#include "media/media_moment.h"

#include <optional>
#include <span>
#include <string_view>

#include "bytes/byte_source.h"
#include "bytes/byte_view.h"
#include "bytes/head_format.h"
#include "media/container_readers.h"
#include "media/moment_values.h"

namespace tolvane {

namespace {

using MomentRead = std::optional<MediaMoment> (*)(BoundedReader& reader);

// The ASF header object's GUID.
constexpr std::string_view kAsfHeaderGuid(
    "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);

// The video containers, told from the file's first sixteen bytes. An ISO
// base media or QuickTime file begins with one of the box types listed.
constexpr HeadFormat<MomentRead> kContainers[] = {
    {.mark = {0, "\x1A\x45\xDF\xA3"}, .read = ReadMatroskaMoment},
    {.mark = {0, kAsfHeaderGuid}, .read = ReadAsfMoment},
    {.mark = {0, "RIFF"}, .also = {8, "AVI "}, .read = ReadAviMoment},
    {.mark = {4, "ftyp"}, .read = ReadIsoMediaMoment},
    {.mark = {4, "moov"}, .read = ReadIsoMediaMoment},
    {.mark = {4, "mdat"}, .read = ReadIsoMediaMoment},
    {.mark = {4, "free"}, .read = ReadIsoMediaMoment},
    {.mark = {4, "skip"}, .read = ReadIsoMediaMoment},
    {.mark = {4, "wide"}, .read = ReadIsoMediaMoment},
    {.mark = {4, "pnot"}, .read = ReadIsoMediaMoment},
};

std::optional<MediaMoment> ReadStoredMoment(BoundedReader& reader) {
    // Sixteen bytes cover the longest mark, the ASF GUID; a shorter file yields fewer bytes here
    // instead of failing.
    auto head = reader.ReadUpTo(0, 16);
    if (!head) return std::nullopt;
    const MomentRead* read = ReaderOf(ByteView{head->data(), head->size()},
                                      std::span<const HeadFormat<MomentRead>>(kContainers));
    return read ? (*read)(reader) : std::nullopt;
}

// The local clock's reading of a stored moment.
std::optional<Moment> LocalMoment(const MediaMoment& stored) {
    if (const auto* instant = std::get_if<UtcSeconds>(&stored))
        return LocalMomentOf(FileTime{instant->seconds});
    // std::get throws on another alternative, so a new kind of MediaMoment needs its own branch
    // above.
    return std::get<Moment>(stored);
}

}  // namespace

OrError<Moment> ReadMediaMoment(ByteSource& source, bool* storedAsInstant) {
    BoundedReader reader(source, kMediaReadBudget);
    const auto stored = ReadStoredMoment(reader);
    // Set before the conversion, so it is true for a stored instant even when the local clock
    // cannot show it, and false when nothing was found.
    if (storedAsInstant) *storedAsInstant = stored && std::holds_alternative<UtcSeconds>(*stored);
    const std::optional<Moment> moment = stored ? LocalMoment(*stored) : std::nullopt;
    return ReadAnswer(moment, reader.FailedWith());
}

}  // namespace tolvane
