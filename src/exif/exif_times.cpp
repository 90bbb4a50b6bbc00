#include "exif/exif_times.h"

#include "exif/exif_tags.h"

namespace tolvane {

namespace {

// Longer than any sub-second or offset text.
constexpr std::size_t kShortTextLimit = 16;
constexpr std::size_t kDateLimit = 19;

}  // namespace

void ExifTimesCollector::Keep(Found& found, std::string_view text, DirectoryKind kind) const {
    std::optional<std::string>& place =
        kind == DirectoryKind::Exif ? found.inExif : found.elsewhere;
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
    default: return;
    }
    if (const auto text = TextAt(block, entry.valueOffset, limit)) Keep(*found, *text, kind);
}

ExifTimes ExifTimesCollector::Times() const {
    const auto chosen = [](const Found& found) {
        return found.inExif ? found.inExif : found.elsewhere;
    };
    return {chosen(m_date), chosen(m_subSeconds), chosen(m_offset)};
}

bool WalkTiffBlock(ByteSource& source, std::uint64_t begin, std::uint64_t end,
                   DirectoryKind firstKind, TiffVisitor& visitor) {
    SourceTiffBlock block(source, begin, end);
    const auto head = block.BytesUpTo(0, 6);
    if (head && head->StartsWith({"Exif\0\0", 6})) block.Skip(6);
    const auto layout = ReadTiffHeader(block);
    if (!layout) return false;
    WalkTiff(block, *layout, firstKind, visitor);
    return true;
}

}  // namespace tolvane
