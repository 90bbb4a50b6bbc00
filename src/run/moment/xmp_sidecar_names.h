#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The names an XMP sidecar of a media file may have, from the media file's
// name (without its folder), in the order to try: NAME.xmp, as some raw
// developers and photo managers write it (IMG_1.CR2.xmp), then STEM.xmp, as
// others do (IMG_1.xmp). Sidecars are written in any letter case: the caller
// compares these names with the folder's listing ignoring ASCII letter case.
// The media name itself is never one of them.
std::vector<std::string> XmpSidecarNames(std::string_view mediaName);

}  // namespace tolvane
