/*
 * Keeps photos as pairs of UTC instant and offset, and finds the nearest by binary search, which
 * works only after Seal has sorted what Add collected.
 */
#include "run/moment/offset_photos.h"

#include <algorithm>

namespace tolvane {

std::int64_t InstantOf(const Moment& moment) {
    Moment epoch;
    epoch.wall = CalendarTime{1970, 1, 1, 0, 0, 0};
    epoch.utcOffsetMinutes = 0;
    return SecondsBetween(moment, epoch);
}

void OffsetPhotos::Add(const Moment& moment) {
    if (moment.utcOffsetMinutes) m_photos.emplace_back(InstantOf(moment), *moment.utcOffsetMinutes);
}

void OffsetPhotos::Seal() { std::sort(m_photos.begin(), m_photos.end()); }

std::optional<std::int16_t> OffsetPhotos::OffsetNear(std::int64_t instant) const {
    // The lowest possible offset sorts before any photo of the same instant, so an exact match is
    // found here, at distance 0.
    const auto after = std::lower_bound(m_photos.begin(), m_photos.end(),
                                        std::make_pair(instant, std::int16_t{-32768}));
    std::optional<std::pair<std::int64_t, std::int16_t>> nearest;
    const auto consider = [&](std::int64_t distance, std::int16_t offset) {
        // Strictly less: the earlier photo is considered first and so keeps a tie.
        if (distance <= kNearSeconds && (!nearest || distance < nearest->first))
            nearest = std::make_pair(distance, offset);
    };
    if (after != m_photos.begin()) {
        const auto& before = *std::prev(after);
        consider(instant - before.first, before.second);
    }
    if (after != m_photos.end()) consider(after->first - instant, after->second);
    if (!nearest) return std::nullopt;
    return nearest->second;
}

}  // namespace tolvane
