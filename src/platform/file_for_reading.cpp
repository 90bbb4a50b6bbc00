/*
 * Opens regular files for reading and reports what was opened along with the descriptor. When the
 * caller passes a kept folder, the name is looked up there first; otherwise, or when that folder
 * is of no use, the path goes through Locate.
 */
#include "file_for_reading.h"

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <utility>

#include "platform/located_path.h"
#include "platform/path_parts.h"

namespace tolvane {

namespace {

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// path opened from the folder kept for it; nothing when path has no folder
// part or its folder cannot be kept (the whole path is then opened).
std::optional<UniqueFd> OpenFromKeptFolder(const std::string& path, ReadingFolder& kept) {
    const std::size_t start = NameStart(path);
    if (start == 0 || start == path.size() || path.size() >= PATH_MAX) return std::nullopt;
    // The slash before the name is dropped unless it is the root: "/a/b" has its name at 3 and
    // gives "/a", while "/b" has it at 1 and gives "/".
    const int folder = kept.Of(std::string_view(path).substr(0, start == 1 ? 1 : start - 1));
    if (folder < 0) return std::nullopt;
    return UniqueFd(openat(folder, path.c_str() + start, kReadFlags));
}

}  // namespace

int ReadingFolder::Of(std::string_view folder) {
    // After a failed open m_fd is not open, so the same folder is tried again on the next call.
    if (m_fd.IsOpen() && folder == m_path) return m_fd.Get();
    m_path.assign(folder);
    m_fd.Reset(open(m_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return m_fd.Get();
}

FileForReading OpenForReading(const std::string& path, ReadingFolder* folder) {
    FileForReading file;
    std::optional<UniqueFd> opened;
    if (folder != nullptr) opened = OpenFromKeptFolder(path, *folder);
    // A failed openat in the kept folder still fills opened, so the path is not tried a second
    // time.
    if (!opened) {
        const LocatedPath located = Locate(path);
        if (located.error != 0) {
            file.error = located.error;
            return file;
        }
        opened = UniqueFd(openat(located.Folder(), located.name.c_str(), kReadFlags));
    }
    UniqueFd fd = std::move(*opened);
    if (!fd.IsOpen()) {
        file.error = errno;
        return file;
    }
    // Checked on the descriptor, so the answer holds for the very file to be read even if its name
    // changes hands. For a non-regular file error stays 0, so callers must look at notRegular too.
    FileIdentity identity;
    file.error = IdentityOfOpen(fd.Get(), identity);
    if (file.error != 0) return file;
    if (!identity.regular) {
        file.notRegular = true;
        return file;
    }
    file.fd = std::move(fd);
    file.identity = identity;
    return file;
}

}  // namespace tolvane
