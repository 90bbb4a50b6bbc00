#include "file_for_reading.h"

#include <fcntl.h>
#include <sys/stat.h>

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
    struct stat st;
    if (fstat(fd.Get(), &st) != 0) {
        file.error = errno;
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.notRegular = true;
        return file;
    }
    file.fd = std::move(fd);
    file.size = static_cast<std::uint64_t>(st.st_size);
    file.lastWrite.seconds = st.st_mtim.tv_sec;
    return file;
}

}  // namespace tolvane
