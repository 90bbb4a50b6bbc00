/*
 * Falls back from a JPEG's EXIF date to ShotMomentText; errno is taken right after that fails,
 * before another call can overwrite it.
 */
#include "run/shot_moment.h"

#include <cerrno>

#include "run/extension_lists.h"
#include "run/jpeg_step.h"
#include "run/name_builder.h"

namespace tolvane {

ShotMoment ShotMomentOf(const std::string& path) {
    ShotMoment moment;
    if (IsJpegExtension(ExtensionOf(path))) moment.text = ShotMomentFromJpeg(path);
    if (moment.text.empty()) moment.text = ShotMomentText(path);
    if (moment.text.empty()) moment.error = errno;
    return moment;
}

}  // namespace tolvane
