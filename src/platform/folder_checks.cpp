#include "platform/folder_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/located_path.h"
#include "platform/unique_fd.h"

namespace tolvane {

FolderRoom CheckFolder(const std::string& folder) {
    FolderRoom room;
    const LocatedPath located = Locate(folder);
    if (located.error != 0) {
        room.accessError = located.error;
        return room;
    }
    const UniqueFd opened(
        openat(located.Folder(), located.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    room.longestName = opened.IsOpen() ? std::max(fpathconf(opened.Get(), _PC_NAME_MAX), 0L) : 0;
    if (faccessat(located.Folder(), located.name.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        room.accessError = errno;
    return room;
}

ActResult CanCreateIn(const FolderRoom& room, std::string_view name) {
    if (room.longestName > 0 && name.size() > static_cast<std::size_t>(room.longestName))
        return {ActStatus::Failed, ENAMETOOLONG};
    if (room.accessError != 0) return {ActStatus::Failed, room.accessError};
    return {ActStatus::Done, 0};
}

ActResult CheckCanCreate(const std::string& folder, std::string_view name) {
    return CanCreateIn(CheckFolder(folder), name);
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
