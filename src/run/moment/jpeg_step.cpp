#include "run/moment/jpeg_step.h"

#include <optional>

#include "bytes/byte_source.h"
#include "exif/photo_date.h"
#include "platform/file_for_reading.h"
#include "run/moment/moment_text.h"

namespace tolvane {

std::string ShotMomentFromJpeg(const std::string& path, ContentRead* read) {
    FileForReading file = OpenContent(path, read);
    if (!file.fd.IsOpen()) {
        return {};
    }
    FileSource source(file.fd.Get(), file.identity.size);
    const OrError<Moment> moment = ReadPhotoMoment(source, PhotoContent::Jpeg);
    if (moment.error.kind == Error::Kind::Interrupted) {
        if (read != nullptr) read->interrupted = true;
        return {};
    }
    return moment ? MomentText(moment.value->wall) : std::string();
}

}  // namespace tolvane
