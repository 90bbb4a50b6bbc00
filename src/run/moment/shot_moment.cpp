#include "run/moment/shot_moment.h"

#include <cerrno>

#include "platform/path_parts.h"
#include "run/formats/file_formats.h"
#include "run/moment/jpeg_step.h"
#include "run/moment/media_step.h"
#include "run/moment/moment_text.h"
#include "run/moment/photo_step.h"

namespace tolvane {

namespace {

// A moment text of the steps, YYYYMMDD_hhmmss, as a moment.
std::optional<Moment> MomentOfText(const std::string& text) {
    int fields[6];
    static constexpr int kStart[] = {0, 4, 6, 9, 11, 13};
    static constexpr int kLength[] = {4, 2, 2, 2, 2, 2};
    if (text.size() != 15 || text[8] != '_') return std::nullopt;
    for (int f = 0; f < 6; ++f) {
        fields[f] = 0;
        for (int i = kStart[f]; i < kStart[f] + kLength[f]; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            fields[f] = fields[f] * 10 + (text[i] - '0');
        }
    }
    Moment moment;
    moment.wall = {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    return moment;
}

ShotMoment FoundMoment(const std::string& path, const MomentRules& rules, ReadingFolder* folder) {
    ShotMoment shot;
    ContentRead read;
    read.folder = folder;
    std::string text;
    if (IsJpegExtension(ExtensionOf(path))) {
        text = ShotMomentFromJpeg(path, &read);
        shot.source = MomentSource::Exif;
    } else if (IsVideoFile(path)) {
        if (rules.videoTime == VideoTime::Media) {
            text = ShotMomentFromMedia(path, &read);
            shot.source = MomentSource::Media;
        }
    } else if (rules.photoFormats == PhotoFormats::More) {
        text = ShotMomentFromPhoto(path, &read);
        shot.source = MomentSource::Exif;
    }
    if (read.interrupted) {
        shot.error = Error::Of(Error::Kind::Interrupted);
        return shot;
    }
    shot.opened = read.opened;
    shot.moment = MomentOfText(text);
    if (shot.moment) return shot;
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
    case MomentSource::File: break;
    }
    return "file";
}

ShotMoment ShotMomentOf(const std::string& path, const MomentRules& rules, ReadingFolder* folder) {
    ShotMoment shot = FoundMoment(path, rules, folder);
    if (shot.moment && rules.shiftSeconds != 0)
        shot.moment = Shifted(*shot.moment, rules.shiftSeconds);
    return shot;
}

}  // namespace tolvane
