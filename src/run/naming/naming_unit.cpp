/*
 * Judges whether two moments belong to one shot and sorts naming units by moment.
 */
#include "run/naming/naming_unit.h"

#include <algorithm>

#include "platform/path_parts.h"

namespace tolvane {

namespace {

constexpr std::int64_t kShotTogetherSeconds = 60;

}  // namespace

bool ShotTogether(const Moment& leader, const Moment& member) {
    const std::int64_t apart = SecondsBetween(member, leader);
    // The member may come before or after its leader; exactly 60 seconds apart still counts as
    // together.
    return apart >= -kShotTogetherSeconds && apart <= kShotTogetherSeconds;
}

bool IsContentMoment(const ShotMoment& moment) {
    return moment.moment &&
           (moment.source == MomentSource::Exif || moment.source == MomentSource::Media);
}

void SortByShotMoment(std::vector<NamingUnit>& units) {
    std::stable_sort(units.begin(), units.end(), [](const NamingUnit& a, const NamingUnit& b) {
        const std::optional<Moment>& x = a.moment.moment;
        const std::optional<Moment>& y = b.moment.moment;
        if (x.has_value() != y.has_value()) return x.has_value();
        // Past the check above, both units have a moment or neither does, so testing x covers
        // reading *y too.
        if (x && ShotBefore(*x, *y)) return true;
        if (x && ShotBefore(*y, *x)) return false;
        // Needs at least one file in each unit; units equal here too keep their order.
        return NameOf(a.files.front().path) < NameOf(b.files.front().path);
    });
}

}  // namespace tolvane
