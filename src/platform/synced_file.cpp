/*
 * Writes an append-only file that holds an exclusive flock while open, which BeingWritten probes
 * from outside; Append hands over text and Sync makes it durable.
 */
#include "synced_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/path_parts.h"

namespace tolvane {

SyncedFile::~SyncedFile() {
    if (m_fd >= 0) close(m_fd);
}

bool SyncedFile::Create(const std::string& path) {
    m_fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_error = errno;
        return false;
    }
    // Nobody else has the new file open yet.
    flock(m_fd, LOCK_EX | LOCK_NB);
    // Syncing a file does not by itself store its folder entry, so the folder is synced too. An
    // empty folder part means the file is right below "/".
    const std::string folderPath = FolderOf(path);
    const int folder =
        open(folderPath.empty() ? "/" : folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || fsync(folder) != 0) {
        m_error = errno;
        if (folder >= 0) close(folder);
        return false;
    }
    close(folder);
    return true;
}

bool SyncedFile::Reopen(const std::string& path, std::uint64_t keep) {
    m_fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        return false;
    }
    // The lock must be won before the cut: || stops at a failed flock, so a file another process
    // is writing is never truncated.
    if (flock(m_fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(m_fd, static_cast<off_t>(keep)) != 0) {
        m_error = errno;
        close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}

bool SyncedFile::Append(std::string_view text) {
    while (!text.empty()) {
        // write may take only part of the text, so the loop goes on with what is left.
        const ssize_t n = write(m_fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            m_error = errno;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SyncedFile::Sync() {
    if (fdatasync(m_fd) == 0) return true;
    m_error = errno;
    return false;
}

bool BeingWritten(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared lock is refused while a writer holds the exclusive one. If it is granted instead,
    // the close below drops it again.
    const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return locked;
}

}  // namespace tolvane
