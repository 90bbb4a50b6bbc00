#include "run/collect/extension_lists.h"

namespace tolvane {

std::string BuildFilterText(bool withVideo) {
    std::string filter;
    filter.append(kImageListLower).append(kImageListUpper);
    if (withVideo) filter.append(kVideoListLower).append(kVideoListUpper);
    return filter;
}

std::string_view ExtensionOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    if (slash != std::string_view::npos && dot < slash) return {};
    return path.substr(dot);
}

bool MatchesList(std::string_view text, std::string_view listText) {
    const std::string_view extension = ExtensionOf(text);
    if (extension.empty()) return false;
    // Entries read ";*.ext"; the extension must fill one entry exactly.
    for (std::size_t at = listText.find(extension); at != std::string_view::npos;
         at = listText.find(extension, at + 1)) {
        const bool entryStart = at >= 2 && listText[at - 2] == ';' && listText[at - 1] == '*';
        const std::size_t end = at + extension.size();
        const bool entryEnd = end == listText.size() || listText[end] == ';';
        if (entryStart && entryEnd) return true;
    }
    return false;
}

bool IsVideoFile(std::string_view path) {
    static const std::string videoLists =
        std::string(kVideoListLower) + std::string(kVideoListUpper);
    return MatchesList(path, videoLists);
}

}  // namespace tolvane
