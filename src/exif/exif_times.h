#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bytes/byte_source.h"
#include "exif/tiff_walk.h"
#include "platform/moment.h"

namespace tolvane {

// EXIF's tags of the moment a picture was taken, as the block stores them.
inline constexpr std::uint16_t kTagOffsetTimeOriginal = 0x9011;  // "+02:00"
inline constexpr std::uint16_t kTagSubSecTimeOriginal = 0x9291;  // "123"

// The texts of the shot moment an EXIF block stores, each cut at its first
// zero byte: DateTimeOriginal (at most 19 characters), SubSecTimeOriginal
// and OffsetTimeOriginal; and the camera's Model (at most 63), which a clock
// shift may be limited to, and its Make (at most 63).
struct ExifTimes {
    std::optional<std::string> date;
    std::optional<std::string> subSeconds;
    std::optional<std::string> offset;
    std::optional<std::string> model;
    std::optional<std::string> make;
};

// The moment of a real date-time ("YYYY:MM:DD hh:mm:ss"), with the leading
// digits of the sub-seconds and an offset of the form "+hh:mm" or "-hh:mm"
// when they are stored so; nothing without a real date-time.
std::optional<Moment> MomentOf(const ExifTimes& times);

// Which value of a tag wins when the walk meets it more than once.
enum class ExifTimesRule {
    // A JPEG file's: the value met last in the walk (so a first directory's
    // DateTimeOriginal, whose tag comes after the Exif pointer's, wins over
    // the Exif directory's).
    LastMet,
    // Every other container's: the first value met in an Exif directory,
    // where EXIF puts these tags, else the first met in another directory.
    ExifDirectoryFirst,
};

// Gathers the shot moment's texts from the entries a walk meets.
class ExifTimesCollector : public TiffVisitor {
public:
    explicit ExifTimesCollector(ExifTimesRule rule) : m_rule(rule) {}
    void Entry(TiffBlock& block, const TiffEntry& entry, DirectoryKind kind) override;
    // What the walks told of so far.
    ExifTimes Times() const;

private:
    struct Found {
        std::optional<std::string> inExif;
        std::optional<std::string> elsewhere;
    };
    void Keep(Found& found, std::string_view text, DirectoryKind kind) const;

    ExifTimesRule m_rule;
    Found m_date, m_subSeconds, m_offset, m_model, m_make;
};

// The times of the TIFF block from begin to end of the source, every offset
// inside it counted from its first byte (a leading "Exif\0\0" is passed
// over), walked from a first directory of the given kind into collector.
// The block is read as it is walked: it costs the bytes of its directories
// and their values. False when it does not begin with a TIFF header.
bool WalkTiffBlock(ByteSource& source, std::uint64_t begin, std::uint64_t end,
                   DirectoryKind firstKind, TiffVisitor& visitor);

}  // namespace tolvane
