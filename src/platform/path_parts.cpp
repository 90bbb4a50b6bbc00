/*
 * Cuts paths and names at their last "/" and last "." by plain text search, without asking the
 * file system.
 */
#include "platform/path_parts.h"

namespace tolvane {

std::size_t NameStart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string FolderOf(std::string_view path) {
    const std::size_t start = NameStart(path);
    if (start == 0) return ".";
    return std::string(path.substr(0, start - 1));
}

std::string NameOf(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string_view ExtensionOf(std::string_view path) {
    // Cutting the name off first keeps a dot in a folder from counting: "a.b/c" has no extension.
    // The result points into the caller's text.
    const std::string_view name = path.substr(NameStart(path));
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string_view StemOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

}  // namespace tolvane
