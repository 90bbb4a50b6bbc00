#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "exif/tiff_walk.h"
#include "platform/moment.h"

namespace tolvane {

// The texts a caller may ask an EXIF walk for: DateTimeOriginal,
// SubSecTimeOriginal, OffsetTimeOriginal, and the camera's Make and Model.
enum class ExifField : std::uint8_t { Date, SubSeconds, Offset, Make, Model };
inline constexpr std::size_t kExifFieldCount = 5;

// A set of fields, named by the caller.
class ExifFields {
public:
    constexpr ExifFields(std::initializer_list<ExifField> fields) {
        for (const ExifField field : fields) m_bits |= Bit(field);
    }
    constexpr bool Has(ExifField field) const { return (m_bits & Bit(field)) != 0; }

private:
    static constexpr unsigned Bit(ExifField field) { return 1u << static_cast<unsigned>(field); }
    unsigned m_bits = 0;
};

// What a shot moment needs.
inline constexpr ExifFields kMomentFields = {ExifField::Date, ExifField::SubSeconds,
                                             ExifField::Offset};

// The texts of the fields an EXIF walk read, each cut at its first zero
// byte: the date at most 19 characters, Make and Model at most 63.
struct ExifTexts {
    std::array<std::optional<std::string>, kExifFieldCount> texts;

    std::optional<std::string>& operator[](ExifField field) {
        return texts[static_cast<std::size_t>(field)];
    }
    const std::optional<std::string>& operator[](ExifField field) const {
        return texts[static_cast<std::size_t>(field)];
    }
};

// The moment of a real date-time ("YYYY:MM:DD hh:mm:ss"), with the leading
// digits of the sub-seconds and an offset of the form "+hh:mm" or "-hh:mm"
// when they are stored so; nothing without a real date-time.
std::optional<Moment> MomentOf(const ExifTexts& texts);

// The rules by which an EXIF block is walked.
enum class ExifRule {
    // A JPEG file's (an Exif APP1 payload, "Exif\0\0" and the TIFF header
    // with the first directory at offset 8 to 16): an entry of an unknown
    // format fails its directory, the value met last wins (so a first
    // directory's DateTimeOriginal, whose tag comes after the Exif
    // pointer's, wins over the Exif directory's), and nothing counts unless
    // the last block's first directory was walked soundly.
    Jpeg,
    // Every other container's (the TIFF header anywhere, "Exif\0\0" before
    // it tolerated): an entry of an unknown format is passed over, the first
    // value met in an Exif directory wins, where EXIF puts these tags, else
    // the first met in another directory, and what was read before a damage
    // counts.
    Container,
};

// Gathers the texts of the asked fields from the entries a walk meets.
class ExifTextCollector : public TiffVisitor {
public:
    ExifTextCollector(ExifRule rule, ExifFields fields) : m_rule(rule), m_fields(fields) {}
    void Entry(TiffBlock& block, const TiffEntry& entry, DirectoryKind kind) override;
    // What the walks told of so far.
    ExifTexts Texts() const;

private:
    struct Found {
        std::optional<std::string> inExif;
        std::optional<std::string> elsewhere;
    };
    void Keep(Found& found, std::string_view text, DirectoryKind kind) const;

    ExifRule m_rule;
    ExifFields m_fields;
    std::array<Found, kExifFieldCount> m_found;
};

}  // namespace tolvane
