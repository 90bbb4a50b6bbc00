#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// True for ".jpg" and ".jpeg" in any letter case: files whose shot moment is
// first sought in their EXIF block.
bool IsJpegExtension(std::string_view extension);

// The shot-moment text of a JPEG file from its EXIF DateTimeOriginal: the
// colons dropped and spaces turned into "_" (2021:07:04 09:05:33 gives
// 20210704_090533). Empty when the file cannot be opened or holds no usable
// EXIF date. As the text comes from the file, "/", "\" and control bytes
// become "_" so that a name built from it stays inside its folder.
std::string ShotMomentFromJpeg(const std::string& path);

}  // namespace tolvane
