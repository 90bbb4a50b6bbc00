#include "run/jpeg_step.h"

#include <cstdio>

#include "exif/exif_reader.h"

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

bool IsUnsafeInName(unsigned char c) { return c == '/' || c == '\\' || c < 0x20 || c == 0x7F; }

}  // namespace

bool IsJpegExtension(std::string_view extension) {
    return EqualsIgnoringCase(extension, ".jpg") || EqualsIgnoringCase(extension, ".jpeg");
}

std::string ShotMomentFromJpeg(const std::string& path) {
    ExifRecord record{};
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        return {};
    }
    // A buffer of our own spares the stream the fstat it would make to size
    // one; one block is all a reader that stops at the start of scan needs.
    char buffer[kStreamBufferSize];
    std::setvbuf(stream, buffer, _IOFBF, sizeof buffer);
    {
        CExifReader reader(&record);
        reader.ReadJpegSections(stream);
        std::fclose(stream);
    }

    std::string moment;
    if (!record.hasExif) {
        return moment;
    }
    std::string_view text(record.shotDateTime, sizeof record.shotDateTime);
    text = text.substr(0, text.find('\0'));
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == ':') {
            continue;
        }
        moment += c == ' ' || IsUnsafeInName(c) ? '_' : byte;
    }
    return moment;
}

}  // namespace tolvane
