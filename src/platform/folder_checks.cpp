#include "platform/folder_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane {

ActResult CheckCanCreate(const std::string& folder, std::string_view name) {
    const long longestName = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longestName > 0 && name.size() > static_cast<std::size_t>(longestName))
        return {ActStatus::Failed, ENAMETOOLONG};
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return {ActStatus::Failed, errno};
    return {ActStatus::Done, 0};
}

bool IsSameFolder(const std::string& first, const std::string& second) {
    struct stat a;
    struct stat b;
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && S_ISDIR(a.st_mode) &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace tolvane
