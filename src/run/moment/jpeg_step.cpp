#include "run/moment/jpeg_step.h"

#include <cerrno>
#include <cstdio>
#include <optional>

#include "exif/exif_reader.h"
#include "platform/file_for_reading.h"

namespace tolvane {

namespace {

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

constexpr std::size_t kStreamBufferSize = 4096;

// The number written in text[first, first + count) when every one of those
// characters is a decimal digit.
std::optional<int> DigitsAt(std::string_view text, std::size_t first, std::size_t count) {
    int value = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool InRange(std::optional<int> value, int low, int high) {
    return value && *value >= low && *value <= high;
}

// An EXIF date-time: "YYYY:MM:DD hh:mm:ss", digits only in the number places,
// month 1-12, day 1-31, hour 0-23, minute and second 0-59. The stored value
// is cut to these 19 characters, so whatever followed them does not count.
bool IsExifDateTime(std::string_view text) {
    if (text.size() != 19 || text[4] != ':' || text[7] != ':' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return false;
    }
    return DigitsAt(text, 0, 4) && InRange(DigitsAt(text, 5, 2), 1, 12) &&
           InRange(DigitsAt(text, 8, 2), 1, 31) && InRange(DigitsAt(text, 11, 2), 0, 23) &&
           InRange(DigitsAt(text, 14, 2), 0, 59) && InRange(DigitsAt(text, 17, 2), 0, 59);
}

}  // namespace

bool IsJpegExtension(std::string_view extension) {
    return EqualsIgnoringCase(extension, ".jpg") || EqualsIgnoringCase(extension, ".jpeg");
}

std::string ShotMomentFromJpeg(const std::string& path, ContentRead* read) {
    FileForReading file = OpenContent(path, read);
    if (!file.fd.IsOpen()) {
        return {};
    }
    std::FILE* stream = fdopen(file.fd.Get(), "rb");
    if (stream == nullptr) {
        return {};
    }
    file.fd.Release();
    // A buffer of our own spares the stream the fstat it would make to size
    // one; one block is all a reader that stops at the start of scan needs.
    char buffer[kStreamBufferSize];
    std::setvbuf(stream, buffer, _IOFBF, sizeof buffer);
    ExifRecord record{};
    bool interrupted = false;
    {
        CExifReader reader(&record);
        errno = 0;
        reader.ReadJpegSections(stream);
        interrupted = std::ferror(stream) && errno == EINTR;
        std::fclose(stream);
    }
    if (interrupted) {
        if (read != nullptr) read->interrupted = true;
        return {};
    }

    std::string moment;
    if (!record.hasExif) {
        return moment;
    }
    std::string_view text(record.shotDateTime, sizeof record.shotDateTime);
    text = text.substr(0, text.find('\0'));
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
