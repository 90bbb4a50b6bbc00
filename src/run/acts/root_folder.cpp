/*
 * Turns a path into an open folder descriptor and a name within it. The constructor opens the root
 * once and keeps any errno; Locate matches the root's spelling as text, then looks for the
 * remaining folder among two kept descriptors before opening it.
 */
#include "run/acts/root_folder.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "platform/beneath_folder.h"
#include "platform/path_parts.h"

namespace tolvane {

RootFolder::RootFolder(const std::string& root) : m_given(!root.empty()) {
    const std::size_t end = root.find_last_not_of('/');
    // Root "/a/b//" gives "/a/b/", and "/" gives "/"; the closing slash keeps "/a/bc" from
    // matching root "/a/b".
    m_prefix = (end == std::string::npos ? std::string() : root.substr(0, end + 1)) + '/';
    m_root.Reset(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_root.IsOpen()) m_rootError = errno;
}

bool RootFolder::Holds(const std::string& path) const {
    // An empty root also gets the prefix "/", which absolute paths match, so m_given must rule it
    // out.
    return m_given && path.compare(0, m_prefix.size(), m_prefix) == 0;
}

PathPlace RootFolder::Locate(const std::string& path) {
    if (!m_root.IsOpen()) return {-1, {}, m_rootError};
    if (path.compare(0, m_prefix.size(), m_prefix) != 0) return {-1, {}, EXDEV};
    const std::size_t start = path.find_first_not_of('/', m_prefix.size());
    const std::size_t nameStart = NameStart(path);
    if (start == std::string::npos || nameStart == 0) return {-1, {}, EXDEV};
    std::string name = path.substr(nameStart);
    if (name.empty() || name == "." || name == "..") return {-1, {}, EXDEV};
    // Under root "/a", "/a/x" lies in the root itself, while "/a/c/d/x" leaves "c/d" to reach.
    if (nameStart <= start) return {m_root.Get(), std::move(name), 0};
    std::string relative = path.substr(start, nameStart - 1 - start);

    if (m_reached[0].fd.IsOpen() && m_reached[0].relative == relative)
        return {m_reached[0].fd.Get(), std::move(name), 0};
    if (m_reached[1].fd.IsOpen() && m_reached[1].relative == relative) {
        // Keeps the latest folder first, so the next miss drops the other one.
        std::swap(m_reached[0], m_reached[1]);
        return {m_reached[0].fd.Get(), std::move(name), 0};
    }
    BeneathFolder opened = OpenFolderBeneath(m_root.Get(), relative);
    // A failed open leaves both kept folders as they were.
    if (!opened.fd.IsOpen()) return {-1, {}, opened.error};
    m_reached[1] = std::move(m_reached[0]);
    m_reached[0] = {std::move(relative), std::move(opened.fd)};
    return {m_reached[0].fd.Get(), std::move(name), 0};
}

}  // namespace tolvane
