/*
 * Collects the asked texts from the entries of an EXIF walk and turns the date-related ones into a
 * Moment. Entry finds the field through kFieldTags, and Keep decides by the rule whether a new
 * text replaces an older one. After the walk, Texts picks one text per field, and MomentOf checks
 * and parses them.
 */
#include "exif/exif_texts.h"

#include <algorithm>

#include "exif/exif_date_time.h"
#include "exif/exif_tags.h"

namespace tolvane {

namespace {

// Where each field is stored, and the most of its text that is kept.
struct FieldTag {
    ExifField field;
    std::uint16_t tag;
    std::size_t limit;
};
// Entry stops at the first row with a matching, asked tag, so a tag should appear once.
constexpr FieldTag kFieldTags[] = {
    {ExifField::Date, kTagDateTimeOriginal, 19},
    {ExifField::SubSeconds, kTagSubSecTimeOriginal, 16},  // longer than any sub-second text
    {ExifField::Offset, kTagOffsetTimeOriginal, 16},      // or offset text
    {ExifField::Make, kTagMake, 63},
    {ExifField::Model, kTagModel, 63},
};

// Checks nothing itself: callers must have made sure that the characters exist and are digits.
int Digits(std::string_view text, std::size_t first, std::size_t count) {
    int value = 0;
    for (std::size_t i = first; i < first + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "+hh:mm" or "-hh:mm", hours 0 to 23, minutes 0 to 59.
std::optional<std::int16_t> OffsetMinutes(std::string_view text) {
    // The length is tested first, which keeps the indexing and substr calls within the text.
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':' ||
        !AllDigits(text.substr(1, 2)) || !AllDigits(text.substr(4, 2)))
        return std::nullopt;
    const int hours = Digits(text, 1, 2);
    const int minutes = Digits(text, 4, 2);
    if (hours > 23 || minutes > 59) return std::nullopt;
    const int total = hours * 60 + minutes;
    // The sign applies to the whole sum, so "-02:30" gives -150 and "-00:30" gives -30.
    return static_cast<std::int16_t>(text[0] == '-' ? -total : total);
}

}  // namespace

std::optional<Moment> MomentOf(const ExifTexts& texts) {
    const auto& stored = texts[ExifField::Date];
    // This check also guarantees the fixed positions and digits that the parsing below relies on.
    if (!stored || !IsExifDateTime(*stored)) return std::nullopt;
    const std::string_view date = *stored;
    Moment moment;
    moment.wall = {Digits(date, 0, 4),  Digits(date, 5, 2),  Digits(date, 8, 2),
                   Digits(date, 11, 2), Digits(date, 14, 2), Digits(date, 17, 2)};
    if (const auto& subSeconds = texts[ExifField::SubSeconds]) moment.SetSubSeconds(*subSeconds);
    // A malformed offset leaves the moment without one but does not discard it.
    if (const auto& offset = texts[ExifField::Offset])
        moment.utcOffsetMinutes = OffsetMinutes(*offset);
    return moment;
}

void ExifTextCollector::Keep(Found& found, std::string_view text, DirectoryKind kind) const {
    std::optional<std::string>& place =
        kind == DirectoryKind::Exif ? found.inExif : found.elsewhere;
    // Jpeg writes to a single slot whatever the directory, so the last text wins; Container fills
    // each slot once.
    if (m_rule == ExifRule::Jpeg) {
        found.inExif.reset();
        found.elsewhere = std::string(text);
    } else if (!place) {
        place = std::string(text);
    }
}

void ExifTextCollector::Entry(TiffBlock& block, const TiffEntry& entry, DirectoryKind kind) {
    for (const FieldTag& field : kFieldTags) {
        if (field.tag != entry.tag || !m_fields.Has(field.field)) continue;
        // Without a readable text, whatever was kept earlier stays.
        if (const auto text = TextAt(block, entry.valueOffset, field.limit))
            Keep(m_found[static_cast<std::size_t>(field.field)], *text, kind);
        return;
    }
}

ExifTexts ExifTextCollector::Texts() const {
    ExifTexts texts;
    for (std::size_t i = 0; i < kExifFieldCount; ++i)
        texts.texts[i] = m_found[i].inExif ? m_found[i].inExif : m_found[i].elsewhere;
    return texts;
}

}  // namespace tolvane
