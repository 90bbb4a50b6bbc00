#include "file_for_reading.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "platform/located_path.h"

namespace tolvane {

FileForReading OpenForReading(const std::string& path) {
    FileForReading file;
    const LocatedPath located = Locate(path);
    if (located.error != 0) {
        file.error = located.error;
        return file;
    }
    UniqueFd fd(openat(located.Folder(), located.name.c_str(),
                       O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    if (!fd.IsOpen()) {
        file.error = errno;
        return file;
    }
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
