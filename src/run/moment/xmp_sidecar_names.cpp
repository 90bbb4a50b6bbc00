#include "run/moment/xmp_sidecar_names.h"

namespace tolvane {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace

std::vector<std::string> XmpSidecarNames(std::string_view mediaName) {
    if (mediaName.empty()) return {};
    std::vector<std::string> names{std::string(mediaName) + ".xmp"};
    // The stem is the name before its last dot; a name whose only dot leads
    // it has none.
    const std::size_t dot = mediaName.rfind('.');
    if (dot != std::string_view::npos && dot != 0) {
        std::string stemName = std::string(mediaName.substr(0, dot)) + ".xmp";
        if (!SameIgnoringCase(stemName, mediaName)) names.push_back(std::move(stemName));
    }
    return names;
}

}  // namespace tolvane
