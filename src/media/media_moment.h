#pragma once

#include <cstdint>
#include <optional>
#include <variant>

namespace tolvane {

// A moment a container stores as an instant.
struct UtcSeconds {
    std::int64_t seconds = 0;  // since 1970-01-01 00:00:00 UTC
    bool operator==(const UtcSeconds&) const = default;
};

// A moment a container stores as the camera clock's reading, already local.
struct WallClock {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const WallClock&) const = default;
};

using MediaMoment = std::variant<UtcSeconds, WallClock>;

class ByteSource;

// The most bytes one video's moment may cost, however large the file.
inline constexpr std::uint64_t kMediaReadBudget = 64 * 1024;

// The recording moment a video container stores: ISO base media (MP4, MOV,
// M4V, 3GP), Matroska and WebM, ASF (WMV) and AVI, told apart by their
// content. Nothing when the source cannot be read, is of another kind, holds
// no time, holds a zero or impossible one, or would cost more than the budget.
std::optional<MediaMoment> ReadMediaMoment(ByteSource& source);

}  // namespace tolvane
