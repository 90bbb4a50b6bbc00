#include "run/moment/shot_moment.h"

#include <cerrno>

#include "run/collect/extension_lists.h"
#include "run/moment/jpeg_step.h"
#include "run/moment/media_step.h"
#include "run/moment/moment_text.h"
#include "run/moment/photo_step.h"

namespace tolvane {

std::string_view MomentSourceName(MomentSource source) {
    switch (source) {
    case MomentSource::Exif: return "exif";
    case MomentSource::Media: return "media";
    case MomentSource::File: break;
    }
    return "file";
}

ShotMoment ShotMomentOf(const std::string& path, VideoTime videoTime, PhotoFormats photoFormats,
                        ReadingFolder* folder) {
    ShotMoment moment;
    ContentRead read;
    read.folder = folder;
    if (IsJpegExtension(ExtensionOf(path))) {
        moment.text = ShotMomentFromJpeg(
            path, &read,
            photoFormats == PhotoFormats::More ? PhotoContent::JpegFirst : PhotoContent::Jpeg);
        moment.source = MomentSource::Exif;
    } else if (IsVideoFile(path)) {
        if (videoTime == VideoTime::Media) {
            moment.text = ShotMomentFromMedia(path, &read);
            moment.source = MomentSource::Media;
        }
    } else if (photoFormats == PhotoFormats::More) {
        moment.text = ShotMomentFromPhoto(path, &read);
        moment.source = MomentSource::Exif;
    }
    if (read.interrupted) {
        moment.interrupted = true;
        moment.error = EINTR;
        return moment;
    }
    if (moment.text.empty()) {
        moment.text = read.opened ? ShotMomentText(FileTime{read.opened->mtimeSeconds})
                                  : ShotMomentText(path);
        moment.source = MomentSource::File;
    }
    moment.opened = read.opened;
    if (moment.text.empty())
        moment.error = errno;
    else if (read.unreadable)
        moment.unreadable = read.error;
    return moment;
}

}  // namespace tolvane
