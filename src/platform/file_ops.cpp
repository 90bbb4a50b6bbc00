#include "file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tolvane {

namespace {

ActResult Done() { return {ActStatus::Done, 0}; }

ActResult FromErrno(int error) {
    return {error == EEXIST ? ActStatus::Taken : ActStatus::Failed, error};
}

bool NoReplaceUnsupported(int error) { return error == EINVAL || error == ENOSYS; }

bool LinkUnsupported(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies every byte of in to out; errno tells a failure.
bool CopyContent(int in, int out) {
    for (;;) {
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) break;
        return false;
    }
    // Where copy_file_range is not supported, the rest goes through a buffer.
    static thread_local char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!WriteAll(out, buffer, static_cast<size_t>(n))) return false;
    }
}

}  // namespace

bool PathExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

ActResult RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Done();
    const int error = errno;
    if (!NoReplaceUnsupported(error)) return FromErrno(error);
    const ActResult linked = RenameNoReplaceByLink(from, to);
    if (linked.status != ActStatus::Failed || !LinkUnsupported(linked.error)) return linked;
    return RenameNoReplaceByClaim(from, to);
}

ActResult RenameNoReplaceByLink(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) != 0) return FromErrno(errno);
    if (unlink(from.c_str()) != 0) {
        const int error = errno;
        unlink(to.c_str());
        return {ActStatus::Failed, error};
    }
    return Done();
}

ActResult RenameNoReplaceByClaim(const std::string& from, const std::string& to) {
    const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return FromErrno(errno);
    close(fd);
    if (rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        unlink(to.c_str());
        return {ActStatus::Failed, error};
    }
    return Done();
}

ActResult CopyNoReplace(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {ActStatus::Failed, errno};
    struct stat st;
    if (fstat(in, &st) != 0) {
        const int error = errno;
        close(in);
        return {ActStatus::Failed, error};
    }
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        close(in);
        return FromErrno(error);
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    bool ok =
        CopyContent(in, out) && fchmod(out, st.st_mode & 07777) == 0 && futimens(out, times) == 0;
    int error = ok ? 0 : errno;
    if (close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    close(in);
    if (!ok) {
        unlink(to.c_str());
        return {ActStatus::Failed, error};
    }
    return Done();
}

std::string ErrorText(int error) {
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}

}  // namespace tolvane
