#pragma once

#include <string>
#include <string_view>

#include "exif/photo_date.h"
#include "run/moment/content_read.h"

namespace tolvane {

// True for ".jpg" and ".jpeg" in any letter case: files whose shot moment is
// first sought in their EXIF block.
bool IsJpegExtension(std::string_view extension);

// The shot-moment text of a JPEG file from its EXIF DateTimeOriginal: the
// colons dropped and spaces turned into "_" (2021:07:04 09:05:33 gives
// 20210704_090533). Empty when the file cannot be opened or holds no usable
// EXIF date: a value that is not a real date-time (EXIF's all-spaces
// "unknown", "0000:00:00 00:00:00", month 13, ".." and the like) is not used,
// so the text only ever holds digits and one "_". read, when given, learns
// whether the file could be read. content: JPEG content only, or (with more
// photo formats, PhotoContent::JpegFirst) any photo content the readers know.
std::string ShotMomentFromJpeg(const std::string& path, ContentRead* read = nullptr,
                               PhotoContent content = PhotoContent::Jpeg);

}  // namespace tolvane
