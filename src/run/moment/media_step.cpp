/*
 * Gives a video's recording moment as name text, taken from the wall clock that ReadMediaMoment
 * returns.
 */
#include "run/moment/media_step.h"

#include "bytes/byte_source.h"
#include "media/media_moment.h"
#include "run/moment/moment_text.h"

namespace tolvane {

std::string ShotMomentFromMedia(const std::string& path, ContentRead* read) {
    const FileForReading file = OpenContent(path, read);
    if (!file.fd.IsOpen()) return {};
    FileSource source(file.fd.Get(), file.identity.size);
    const OrError<Moment> moment = ReadMediaMoment(source);
    // The text is empty here as for a video without a moment, so only a caller that passes read
    // can tell the two apart.
    if (moment.error.kind == Error::Kind::Interrupted) {
        if (read != nullptr) read->interrupted = true;
        return {};
    }
    return moment ? MomentText(moment.value->wall) : std::string();
}

}  // namespace tolvane
