#include "platform/folder_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/located_path.h"
#include "platform/unique_fd.h"

namespace tolvane {

ActResult CheckCanCreate(const std::string& folder, std::string_view name) {
    const LocatedPath located = Locate(folder);
    if (located.error != 0) return {ActStatus::Failed, located.error};
    const UniqueFd opened(
        openat(located.Folder(), located.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const long longestName = opened.IsOpen() ? fpathconf(opened.Get(), _PC_NAME_MAX) : -1;
    if (longestName > 0 && name.size() > static_cast<std::size_t>(longestName))
        return {ActStatus::Failed, ENAMETOOLONG};
    if (faccessat(located.Folder(), located.name.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return {ActStatus::Failed, errno};
    return {ActStatus::Done, 0};
}

bool IsSameFolder(const std::string& first, const std::string& second) {
    const LocatedPath one = Locate(first);
    const LocatedPath other = Locate(second);
    struct stat a;
    struct stat b;
    return one.error == 0 && other.error == 0 &&
           fstatat(one.Folder(), one.name.c_str(), &a, 0) == 0 &&
           fstatat(other.Folder(), other.name.c_str(), &b, 0) == 0 && S_ISDIR(a.st_mode) &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace tolvane
