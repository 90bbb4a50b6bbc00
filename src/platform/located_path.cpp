/*
 * Turns a path into a folder descriptor and a name by walking an overlong folder part with openat,
 * one piece at a time, each relative to the folder the last one reached.
 */
#include "located_path.h"

#include <cerrno>
#include <climits>
#include <string_view>

#include "platform/path_parts.h"

namespace tolvane {

namespace {

LocatedPath Failure(int error) {
    LocatedPath failed;
    failed.error = error;
    return failed;
}

}  // namespace

LocatedPath Locate(const std::string& path) {
    LocatedPath located;
    if (path.size() < PATH_MAX) {
        located.name = path;
        return located;
    }
    const std::size_t start = NameStart(path);
    if (start == 0) return Failure(ENAMETOOLONG);
    located.name = start == path.size() ? "." : path.substr(start);
    std::string_view rest = std::string_view(path).substr(0, start);
    int reached = AT_FDCWD;
    while (!rest.empty()) {
        // The longest piece shorter than PATH_MAX that ends before a "/"; a
        // piece after the first never starts with "/", which would make it
        // absolute.
        std::size_t end = rest.size();
        if (end >= PATH_MAX) {
            end = rest.rfind('/', PATH_MAX - 1);
            // With no "/" in reach, or only the leading one, a single folder name fills the whole
            // window; no cut can shorten it, and a cut at 0 would give an empty piece.
            if (end == std::string_view::npos || end == 0) return Failure(ENAMETOOLONG);
        }
        const std::string piece(rest.substr(0, end));
        rest = rest.substr(end);
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        UniqueFd next(openat(reached, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next.IsOpen()) return Failure(errno);
        // The move closes the previous folder, so it has to come after the openat that started
        // from it.
        located.folder = std::move(next);
        reached = located.folder.Get();
    }
    return located;
}

}  // namespace tolvane
