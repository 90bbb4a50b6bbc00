#include "run/moment/xmp_sidecar_names.h"

#include "platform/ascii_case.h"

namespace tolvane {

std::vector<std::string> XmpSidecarNames(std::string_view mediaName) {
    if (mediaName.empty()) return {};
    std::vector<std::string> names{std::string(mediaName) + ".xmp"};
    // The stem is the name before its last dot; a name whose only dot leads
    // it has none.
    const std::size_t dot = mediaName.rfind('.');
    if (dot != std::string_view::npos && dot != 0) {
        std::string stemName = std::string(mediaName.substr(0, dot)) + ".xmp";
        if (!SameIgnoringAsciiCase(stemName, mediaName)) names.push_back(std::move(stemName));
    }
    return names;
}

}  // namespace tolvane
