#include "run/moment/jpeg_step.h"

#include <optional>

#include "bytes/byte_source.h"
#include "exif/exif_date_time.h"
#include "exif/exif_reader.h"
#include "platform/file_for_reading.h"

namespace tolvane {

std::string ShotMomentFromJpeg(const std::string& path, ContentRead* read) {
    FileForReading file = OpenContent(path, read);
    if (!file.fd.IsOpen()) {
        return {};
    }
    FileSource source(file.fd.Get(), file.identity.size);
    ExifRecord record{};
    {
        CExifReader reader(&record);
        reader.ReadJpegSections(source);
    }
    if (source.Interrupted()) {
        if (read != nullptr) read->interrupted = true;
        return {};
    }

    if (!record.hasExif) {
        return {};
    }
    const std::string_view text(record.shotDateTime, sizeof record.shotDateTime);
    return MomentOfExifDateTime(text.substr(0, text.find('\0')));
}

std::string MomentOfExifDateTime(std::string_view text) {
    std::string moment;
    if (!IsExifDateTime(text)) {
        return moment;
    }
    for (const char c : text) {
        if (c != ':') {
            moment += c == ' ' ? '_' : c;
        }
    }
    return moment;
}

}  // namespace tolvane
