/*
 * Works out one file's shot moment by trying sources in turn and stopping at the first that gives
 * one. FoundMoment asks the content, then MoreDate when the rules carry sidecars, then the
 * last-write time. ShotMomentOf takes that raw moment, has ShowInZone restate it if it is known
 * only as a UTC instant, and applies the shift last. The flags utcOnly and ownName travel with the
 * moment, because the later steps depend on where it came from.
 */
#include "run/moment/shot_moment.h"

#include <cerrno>

#include "exif/takeout_json.h"
#include "exif/xmp_date.h"
#include "platform/path_parts.h"
#include "run/formats/file_formats.h"
#include "run/moment/content_moment.h"
#include "run/moment/dated_sidecars.h"
#include "run/moment/moment_text.h"
#include "run/moment/name_date.h"
#include "run/moment/offset_photos.h"

namespace tolvane {

namespace {

constexpr int kLastYear = 9999;

// A moment more dates found, and where.
struct MoreDated {
    Moment moment;
    MomentSource source;
    bool ownName = false;  // read from a name this program gave
    bool utcOnly = false;  // known only as a UTC instant
};

// The moment of a file whose content gave none, from what more dates reads:
// the packet its content held, its XMP sidecar, its Takeout JSON, its name.
std::optional<MoreDated> MoreDate(const std::string& path, const std::vector<std::uint8_t>& xmp,
                                  const MomentRules& rules) {
    // Needs moreDates to be set; FoundMoment checks that before it calls.
    const DatedSidecars& sidecars = *rules.moreDates;
    // A packet whose date is out of range counts as no date, so the search goes on to the next
    // source.
    const auto fromXmp = [](std::string_view packet) {
        const OrError<Moment> moment = XmpShotMoment(packet);
        return moment && IsUsableWall(moment.value->wall) ? moment.value : std::nullopt;
    };
    if (!xmp.empty()) {
        const std::string_view packet(reinterpret_cast<const char*>(xmp.data()), xmp.size());
        if (const auto moment = fromXmp(packet)) return MoreDated{*moment, MomentSource::Xmp};
    }
    if (const std::string* sidecar = sidecars.XmpSidecarOf(path)) {
        if (const auto bytes = ReadSidecarHead(*sidecar, kXmpReadBudget))
            if (const auto moment = fromXmp(*bytes)) return MoreDated{*moment, MomentSource::Xmp};
    }
    if (const std::string* json = sidecars.TakeoutJsonOf(path)) {
        // One byte past the budget tells a file too large to read whole.
        if (const auto bytes = ReadSidecarHead(*json, kTakeoutJsonReadBudget + 1)) {
            const OrError<FileTime> taken = TakeoutTakenTime(*bytes);
            const auto moment = taken ? LocalMomentOf(*taken.value) : std::nullopt;
            // Unlike an XMP date, a JSON time must also pass the test for names: 1990 or later,
            // and at most a day after now.
            if (moment && IsUsableWall(moment->wall) &&
                IsPlausibleShotWall(moment->wall, rules.now))
                return MoreDated{*moment, MomentSource::Json, false, true};
        }
    }
    const std::optional<std::string_view> ownPrefix =
        rules.ownPrefix ? std::optional<std::string_view>(*rules.ownPrefix) : std::nullopt;
    if (const auto named = NameShotMoment(NameOf(path), rules.now, ownPrefix))
        return MoreDated{named->moment, MomentSource::Name, named->own, named->utc};
    return std::nullopt;
}

// The file's moment, unshifted, and its camera; ownName whether the moment
// came from a name this program gave.
ShotMoment FoundMoment(const std::string& path, const MomentRules& rules, ReadingFolder* folder,
                       bool& ownName) {
    ShotMoment shot;
    ContentRead read;
    read.folder = folder;
    const bool morePhotos = rules.photoFormats == PhotoFormats::More;
    // Stays empty when the rules want nothing from the content, such as a video without
    // VideoTime::Media; the content is then not read. The source set below is provisional and is
    // replaced if another source gives the moment.
    std::optional<ContentKind> kind;
    switch (ContentReadingOf(path)) {
    case ContentReading::JpegExif:
        kind = morePhotos ? ContentKind::JpegLike : ContentKind::Jpeg;
        shot.source = MomentSource::Exif;
        break;
    case ContentReading::Media:
        if (rules.videoTime == VideoTime::Media) kind = ContentKind::Media;
        shot.source = MomentSource::Media;
        break;
    case ContentReading::PhotoExif:
        if (morePhotos) {
            kind = ContentKind::Photo;
            shot.source = MomentSource::Exif;
        }
        break;
    case ContentReading::None: break;
    }
    ContentMoment content;
    if (kind) {
        content = ReadContentMoment(path, *kind, rules.moreDates != nullptr, &read);
        shot.make = std::move(content.make);
        shot.model = std::move(content.camera);
        // Returns before any fallback: a signal must not make the file take a name's date or its
        // last-write time when its content may hold a better one.
        if (read.interrupted) {
            shot.error = Error::Of(Error::Kind::Interrupted);
            return shot;
        }
        shot.opened = read.opened;
        if (content.moment) {
            shot.moment = content.moment.value;
            shot.utcOnly = content.utcOnly;
            return shot;
        }
    }
    if (rules.moreDates) {
        if (const auto more = MoreDate(path, content.xmp, rules)) {
            shot.moment = more->moment;
            shot.source = more->source;
            ownName = more->ownName;
            shot.utcOnly = more->utcOnly;
            // The moment stands, but the caller still learns that the content could not be read.
            if (read.unreadable) shot.error = read.error;
            return shot;
        }
    }
    shot.source = MomentSource::File;
    // Once the file was opened, its time comes from that same open file, so a path that has since
    // come to name another file cannot mix in.
    shot.moment =
        read.opened ? LastWriteMoment(FileTime{read.opened->mtimeSeconds}) : LastWriteMoment(path);
    // errno belongs to the last-write lookup just above; a call put between them could overwrite
    // it.
    if (!shot.moment)
        shot.error = Error::System(errno);
    else if (read.unreadable)
        shot.error = read.error;
    return shot;
}

// Shows a moment known only as a UTC instant in the rules' zone, when it
// gives one for the instant.
void ShowInZone(Moment& moment, const MomentRules& rules) {
    // Taken before the wall clock changes, since both lookups go by the true instant.
    const std::int64_t instant = InstantOf(moment);
    std::optional<int> offset;
    if (!rules.zone->IsAuto())
        offset = rules.zone->OffsetMinutesAt(instant);
    else if (rules.offsetPhotos)
        offset = rules.offsetPhotos->OffsetNear(instant);
    // With no offset found, as when no photo lies near enough, the moment stays as it was; without
    // an offset of its own, there is nothing to measure the difference from.
    if (!offset || !moment.utcOffsetMinutes) return;
    // Moves the wall clock by the difference of the offsets, so the instant stays the same: 14:30
    // at +120 shown at +540 moves by 420 minutes to 21:30, and both are 12:30 UTC.
    moment = Shifted(moment, (*offset - *moment.utcOffsetMinutes) * 60);
    moment.utcOffsetMinutes = static_cast<std::int16_t>(*offset);
}

}  // namespace

// The last-write time needs its own test, because FoundMoment leaves utcOnly false for it.
bool StatesOwnOffset(const ShotMoment& shot) {
    return shot.moment && shot.moment->utcOffsetMinutes && !shot.utcOnly &&
           shot.source != MomentSource::File;
}

std::string_view MomentSourceName(MomentSource source) {
    switch (source) {
    case MomentSource::Exif: return "exif";
    case MomentSource::Media: return "media";
    case MomentSource::Xmp: return "xmp";
    case MomentSource::Json: return "json";
    case MomentSource::Name: return "name";
    case MomentSource::File: break;
    }
    return "file";
}

ShotMoment ShotMomentOf(const std::string& path, const MomentRules& rules, ReadingFolder* folder) {
    bool ownName = false;
    ShotMoment shot = FoundMoment(path, rules, folder, ownName);
    // Comes before the shift, so that the zone's offset is looked up for the instant found and not
    // for a shifted one.
    if (shot.moment && shot.utcOnly && rules.zone) ShowInZone(*shot.moment, rules);
    // The model is read from the content, so a file whose content was not read has an empty one to
    // compare.
    const bool shifted = rules.shiftCamera.empty() || SameCamera(shot.model, rules.shiftCamera);
    if (!shot.moment || rules.shiftSeconds == 0 || !shifted || ownName) return shot;
    // Worked out apart from shot, so a refused shift leaves the moment whole: 9999-12-31 23:30
    // with a shift of 3600 would reach the year 10000 and is kept unshifted.
    const Moment moved = Shifted(*shot.moment, rules.shiftSeconds);
    // A year of five digits, or before the first, names nothing.
    if (moved.wall.year < 1 || moved.wall.year > kLastYear)
        shot.shiftRefused = true;
    else
        shot.moment = moved;
    return shot;
}

}  // namespace tolvane
