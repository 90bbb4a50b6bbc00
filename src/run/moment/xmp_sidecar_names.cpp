#include "run/moment/xmp_sidecar_names.h"

#include "platform/ascii_case.h"
#include "platform/path_parts.h"

namespace tolvane {

std::vector<std::string> XmpSidecarNames(std::string_view mediaName) {
    if (mediaName.empty()) return {};
    std::vector<std::string> names{std::string(mediaName) + ".xmp"};
    // A sidecar named after the stem needs a stem beside an extension.
    const std::string_view stem = StemOf(mediaName);
    if (!stem.empty() && stem.size() < mediaName.size()) {
        std::string stemName = std::string(stem) + ".xmp";
        if (!SameIgnoringAsciiCase(stemName, mediaName)) names.push_back(std::move(stemName));
    }
    return names;
}

}  // namespace tolvane
