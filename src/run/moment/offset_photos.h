#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/moment.h"

namespace tolvane {

// The UTC instant of a moment that knows its offset: its wall clock less
// the offset.
std::int64_t InstantOf(const Moment& moment);

// The photos of a run that state their own UTC offset, by the instant they
// were shot: the zones a run's moments known only in UTC are shown in.
class OffsetPhotos {
public:
    // The farthest a photo may lie from a moment to lend it its offset.
    static constexpr std::int64_t kNearSeconds = 12 * 3600;

    // Keeps a photo's moment when it states its offset.
    void Add(const Moment& moment);
    // Orders what was added; call once, before OffsetNear.
    void Seal();
    // The offset of the photo shot nearest to instant, when one lies within
    // kNearSeconds (of two as near, the earlier).
    std::optional<std::int16_t> OffsetNear(std::int64_t instant) const;
    std::size_t Size() const { return m_photos.size(); }

private:
    std::vector<std::pair<std::int64_t, std::int16_t>> m_photos;  // instant, offset
};

}  // namespace tolvane
