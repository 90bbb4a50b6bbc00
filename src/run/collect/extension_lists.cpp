/*
 * Builds the filter text of a run and tests names against such texts by their extension. A text is
 * split at its first mark: entries before it are compared byte for byte, entries after it with the
 * lower-cased extension. The video test uses the same matching over a fixed text of its own.
 */
#include "run/collect/extension_lists.h"

namespace tolvane {

std::string BuildFilterText(bool withVideo, bool morePhotoFormats) {
    std::string filter;
    filter.append(kImageListLower).append(kImageListUpper);
    if (withVideo) filter.append(kVideoListLower).append(kVideoListUpper);
    if (morePhotoFormats) {
        // Whatever is appended after the mark matches in any case, so the exact lists must already
        // be in place.
        filter.append(1, kAnyCaseMark).append(kMorePhotoList);
        if (withVideo) filter.append(kMoreVideoList);
    }
    return filter;
}

std::string_view ExtensionOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    // In "/a.b/c" the last dot (2) lies before the last slash (4): it belongs to a folder, and the
    // name has no extension.
    if (slash != std::string_view::npos && dot < slash) return {};
    return path.substr(dot);
}

namespace {

// Whether the extension is a whole entry of the list text, compared exactly.
bool IsEntry(std::string_view extension, std::string_view listText) {
    // Entries read ";*.ext"; the extension must fill one entry exactly.
    for (std::size_t at = listText.find(extension); at != std::string_view::npos;
         at = listText.find(extension, at + 1)) {
        // For ".mpe" the first hit lies in ".mpeg", where "g" follows instead of ";", so the
        // search goes on to the entry itself.
        const bool entryStart = at >= 2 && listText[at - 2] == ';' && listText[at - 1] == '*';
        const std::size_t end = at + extension.size();
        const bool entryEnd = end == listText.size() || listText[end] == ';';
        if (entryStart && entryEnd) return true;
    }
    return false;
}

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace

bool MatchesList(std::string_view text, std::string_view listText) {
    const std::string_view extension = ExtensionOf(text);
    if (extension.empty()) return false;
    const std::size_t mark = listText.find(kAnyCaseMark);
    // Without a mark, substr takes the whole text and every entry is compared exactly.
    if (IsEntry(extension, listText.substr(0, mark))) return true;
    return mark != std::string_view::npos &&
           IsEntry(LowerCase(extension), listText.substr(mark + 1));
}

bool IsVideoFile(std::string_view path) {
    static const std::string videoLists = std::string(kVideoListLower) +
                                          std::string(kVideoListUpper) + kAnyCaseMark +
                                          std::string(kMoreVideoList);
    return MatchesList(path, videoLists);
}

}  // namespace tolvane
