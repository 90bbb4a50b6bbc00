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

namespace tolvane {

namespace {

// The moment of a file whose content gave none, from what more dates reads:
// the packet its content held, its XMP sidecar, its Takeout JSON, its name.
std::optional<std::pair<Moment, MomentSource>> MoreDate(const std::string& path,
                                                        const std::vector<std::uint8_t>& xmp,
                                                        const MomentRules& rules) {
    const DatedSidecars& sidecars = *rules.moreDates;
    const auto fromXmp = [](std::string_view packet) {
        const OrError<Moment> moment = XmpShotMoment(packet);
        return moment && IsUsableWall(moment.value->wall) ? moment.value : std::nullopt;
    };
    if (!xmp.empty()) {
        const std::string_view packet(reinterpret_cast<const char*>(xmp.data()), xmp.size());
        if (const auto moment = fromXmp(packet)) return {{*moment, MomentSource::Xmp}};
    }
    if (const std::string* sidecar = sidecars.XmpSidecarOf(path)) {
        if (const auto bytes = ReadSidecarHead(*sidecar, kXmpReadBudget))
            if (const auto moment = fromXmp(*bytes)) return {{*moment, MomentSource::Xmp}};
    }
    if (const std::string* json = sidecars.TakeoutJsonOf(path)) {
        // One byte past the budget tells a file too large to read whole.
        if (const auto bytes = ReadSidecarHead(*json, kTakeoutJsonReadBudget + 1)) {
            const OrError<FileTime> taken = TakeoutTakenTime(*bytes);
            const auto moment = taken ? LocalMomentOf(*taken.value) : std::nullopt;
            if (moment && IsUsableWall(moment->wall)) return {{*moment, MomentSource::Json}};
        }
    }
    if (const auto named = NameShotMoment(NameOf(path), rules.now))
        return {{named->moment, MomentSource::Name}};
    return std::nullopt;
}

// The file's moment, unshifted; camera gets a photo's EXIF Model.
ShotMoment FoundMoment(const std::string& path, const MomentRules& rules, ReadingFolder* folder,
                       std::string& camera) {
    ShotMoment shot;
    ContentRead read;
    read.folder = folder;
    const bool morePhotos = rules.photoFormats == PhotoFormats::More;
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
        camera = std::move(content.camera);
        if (read.interrupted) {
            shot.error = Error::Of(Error::Kind::Interrupted);
            return shot;
        }
        shot.opened = read.opened;
        if (content.moment) {
            shot.moment = content.moment.value;
            return shot;
        }
    }
    if (rules.moreDates) {
        if (const auto more = MoreDate(path, content.xmp, rules)) {
            shot.moment = more->first;
            shot.source = more->second;
            if (read.unreadable) shot.error = read.error;
            return shot;
        }
    }
    shot.source = MomentSource::File;
    shot.moment =
        read.opened ? LastWriteMoment(FileTime{read.opened->mtimeSeconds}) : LastWriteMoment(path);
    if (!shot.moment)
        shot.error = Error::System(errno);
    else if (read.unreadable)
        shot.error = read.error;
    return shot;
}

}  // namespace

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
    std::string camera;
    ShotMoment shot = FoundMoment(path, rules, folder, camera);
    const bool shifted = rules.shiftCamera.empty() || SameCamera(camera, rules.shiftCamera);
    if (shot.moment && rules.shiftSeconds != 0 && shifted)
        shot.moment = Shifted(*shot.moment, rules.shiftSeconds);
    return shot;
}

}  // namespace tolvane
