/*
 * Gathers the shot time and camera texts from an EXIF walk, and opens a TIFF block inside a larger
 * source for such a walk. WalkTiffBlock finds the header and drives the visitor;
 * ExifTimesCollector, as that visitor, sorts texts by tag and directory kind. Once the walks are
 * done, Times chooses among them and MomentOf parses the result.
 */
#include "exif/exif_times.h"

#include <algorithm>

#include "exif/exif_date_time.h"
#include "exif/exif_tags.h"

namespace tolvane {

namespace {

// Longer than any sub-second or offset text.
constexpr std::size_t kShortTextLimit = 16;
// The exact length of "YYYY:MM:DD hh:mm:ss".
constexpr std::size_t kDateLimit = 19;
constexpr std::size_t kCameraLimit = 63;

// Expects characters already known to be digits; anything else would give a meaningless number.
int Digits(std::string_view text, std::size_t first, std::size_t count) {
    int value = 0;
    for (std::size_t i = first; i < first + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// True for an empty text as well, so callers fix the length first.
bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "+hh:mm" or "-hh:mm", hours 0 to 23, minutes 0 to 59.
std::optional<std::int16_t> OffsetMinutes(std::string_view text) {
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':' ||
        !AllDigits(text.substr(1, 2)) || !AllDigits(text.substr(4, 2)))
        return std::nullopt;
    const int hours = Digits(text, 1, 2);
    const int minutes = Digits(text, 4, 2);
    if (hours > 23 || minutes > 59) return std::nullopt;
    // At most 23 * 60 + 59 = 1439, which fits 16 bits with either sign.
    const int total = hours * 60 + minutes;
    return static_cast<std::int16_t>(text[0] == '-' ? -total : total);
}

}  // namespace

std::optional<Moment> MomentOf(const ExifTimes& times) {
    // Must come before the parsing, which reads fixed positions up to index 18 without checks.
    if (!times.date || !IsExifDateTime(*times.date)) return std::nullopt;
    const std::string_view date = *times.date;
    Moment moment;
    moment.wall = {Digits(date, 0, 4),  Digits(date, 5, 2),  Digits(date, 8, 2),
                   Digits(date, 11, 2), Digits(date, 14, 2), Digits(date, 17, 2)};
    if (times.subSeconds) moment.SetSubSeconds(*times.subSeconds);
    // A text of another form gives an empty offset, and the wall time still stands.
    if (times.offset) moment.utcOffsetMinutes = OffsetMinutes(*times.offset);
    return moment;
}

void ExifTimesCollector::Keep(Found& found, std::string_view text, DirectoryKind kind) const {
    std::optional<std::string>& place =
        kind == DirectoryKind::Exif ? found.inExif : found.elsewhere;
    // LastMet keeps one slot for all directories, so walk order alone decides. Otherwise the first
    // text in each slot stays and later ones are dropped.
    if (m_rule == ExifTimesRule::LastMet) {
        found.inExif.reset();
        found.elsewhere = std::string(text);
    } else if (!place) {
        place = std::string(text);
    }
}

void ExifTimesCollector::Entry(TiffBlock& block, const TiffEntry& entry, DirectoryKind kind) {
    Found* found = nullptr;
    std::size_t limit = kShortTextLimit;
    switch (entry.tag) {
    case kTagDateTimeOriginal:
        found = &m_date;
        limit = kDateLimit;
        break;
    case kTagSubSecTimeOriginal: found = &m_subSeconds; break;
    case kTagOffsetTimeOriginal: found = &m_offset; break;
    case kTagModel:
        found = &m_model;
        limit = kCameraLimit;
        break;
    case kTagMake:
        found = &m_make;
        limit = kCameraLimit;
        break;
    // Leaves before the block is read for a value nobody asked for.
    default: return;
    }
    if (const auto text = TextAt(block, entry.valueOffset, limit)) Keep(*found, *text, kind);
}

ExifTimes ExifTimesCollector::Times() const {
    // An Exif directory's text goes first; LastMet never fills that slot, so there the other one
    // is taken.
    const auto chosen = [](const Found& found) {
        return found.inExif ? found.inExif : found.elsewhere;
    };
    // The order must follow the members of ExifTimes: all five share one type, so a swap would go
    // unnoticed.
    return {chosen(m_date), chosen(m_subSeconds), chosen(m_offset), chosen(m_model),
            chosen(m_make)};
}

bool WalkTiffBlock(ByteSource& source, std::uint64_t begin, std::uint64_t end,
                   DirectoryKind firstKind, TiffVisitor& visitor) {
    SourceTiffBlock block(source, begin, end);
    const auto head = block.BytesUpTo(0, 6);
    // Moves the block's start past the prefix, because the stored offsets count from the TIFF
    // header.
    if (head && head->StartsWith({"Exif\0\0", 6})) block.Skip(6);
    const auto layout = ReadTiffHeader(block);
    if (!layout) return false;
    // The walk's own result is dropped: true means that a header was found, even if a directory
    // then failed, and the visitor keeps what it had received by then.
    WalkTiff(block, *layout, firstKind, visitor);
    return true;
}

}  // namespace tolvane
