/*
 * Recognises JPEG extensions and turns a photo's EXIF date into name text: OpenContent opens the
 * file, ReadPhotoMoment finds the date, and MomentText writes its wall clock.
 */
#include "run/moment/jpeg_step.h"

#include <optional>

#include "bytes/byte_source.h"
#include "platform/file_for_reading.h"
#include "run/moment/moment_text.h"

namespace tolvane {

namespace {

// Only text is folded, and only A to Z, so lowerCase must already be in lower case: ".JPG" matches
// ".jpg", but nothing matches a capital passed there.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    if (text.size() != lowerCase.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != lowerCase[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsJpegExtension(std::string_view extension) {
    return EqualsIgnoringCase(extension, ".jpg") || EqualsIgnoringCase(extension, ".jpeg");
}

std::string ShotMomentFromJpeg(const std::string& path, ContentRead* read, PhotoContent content) {
    FileForReading file = OpenContent(path, read);
    if (!file.fd.IsOpen()) {
        return {};
    }
    FileSource source(file.fd.Get(), file.identity.size);
    const OrError<Moment> moment = ReadPhotoMoment(source, content);
    // An interrupted read and a photo without a date both give empty text; the flag in read tells
    // them apart.
    if (moment.error.kind == Error::Kind::Interrupted) {
        if (read != nullptr) read->interrupted = true;
        return {};
    }
    return moment ? MomentText(moment.value->wall) : std::string();
}

}  // namespace tolvane
