#pragma once

#include <string>

#include "run/moment/content_read.h"

namespace tolvane {

// The shot-moment text of a photo file from the EXIF DateTimeOriginal it
// stores, its format told from its content (HEIC, AVIF, camera raw, WebP,
// PNG, TIFF, and JPEG under any name), by the rule of ShotMomentFromJpeg.
// Empty when it stores no usable date. read, when given, learns whether the
// file could be read.
std::string ShotMomentFromPhoto(const std::string& path, ContentRead* read = nullptr);

}  // namespace tolvane
