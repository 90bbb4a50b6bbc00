/*
 * Reads a photo's date and returns it as text.
 */
#include "run/moment/photo_step.h"

#include "bytes/byte_source.h"
#include "exif/photo_date.h"
#include "run/moment/jpeg_step.h"

namespace tolvane {

std::string ShotMomentFromPhoto(const std::string& path, ContentRead* read) {
    const FileForReading file = OpenContent(path, read);
    if (!file.fd.IsOpen()) return {};
    FileSource source(file.fd.Get(), file.identity.size);
    const auto date = ReadPhotoDate(source);
    // Tested before date, so that a broken-off read is reported as interrupted and not as a photo
    // without a date.
    if (source.Interrupted()) {
        if (read != nullptr) read->interrupted = true;
        return {};
    }
    return date ? MomentOfExifDateTime(*date) : std::string();
}

}  // namespace tolvane
