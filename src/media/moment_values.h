#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "platform/moment.h"

namespace tolvane {

// A moment a container stores as an instant.
struct UtcSeconds {
    std::int64_t seconds = 0;  // since 1970-01-01 00:00:00 UTC
    bool operator==(const UtcSeconds&) const = default;
};

// A moment as a container stores it: an instant, or the camera clock's
// reading (with its offset and fraction of a second when stored).
using MediaMoment = std::variant<UtcSeconds, Moment>;

// Seconds from 1970-01-01 UTC back to each container's own epoch.
inline constexpr std::int64_t kEpoch1904 = -2082844800;   // ISO base media
inline constexpr std::int64_t kEpoch1601 = -11644473600;  // ASF
inline constexpr std::int64_t kEpoch2001 = 978307200;     // Matroska

// The instant a count of seconds since an epoch names. Nothing for a zero
// count (the container's way of saying "not set"), for moments up to and
// including 1970-01-01 00:00:00, and for moments after the year 9999.
std::optional<MediaMoment> MomentSinceEpoch(std::int64_t seconds, std::int64_t epoch);

// A wall-clock reading whose fields form a real date and time from 1970 to
// 9999 (see IsUsableWall); nothing otherwise.
std::optional<MediaMoment> CheckedWall(const Moment& moment);

// An ISO 8601 date and time as "2023-08-15T14:30:05", optional fractional
// seconds, then an offset ("+08:00", "-0500") or "Z" or nothing. With a
// numeric offset or none it is the wall clock it states (the offset and the
// fraction's digits kept); with "Z" it is the UTC instant.
std::optional<MediaMoment> ParseIsoDateTime(std::string_view text);

// A date text as cameras write it into AVI files: "Mon Aug 15 14:30:05 2023",
// "2023:08:15 14:30:05", "2023-08-15 14:30:05" or "2023/08/15 14:30:05",
// trailing spaces, line ends and NULs ignored. A local wall clock.
std::optional<MediaMoment> ParseAviDateText(std::string_view text);

}  // namespace tolvane
