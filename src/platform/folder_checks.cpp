#include "platform/folder_checks.h"

#include <fcntl.h>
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

}  // namespace tolvane
