/*
 * Lists one folder through a directory stream and gives each entry a kind, calling stat only where
 * the entry type alone doesn't settle it. Both ways of opening pass their descriptor to one
 * function, which replaces any earlier stream, so an object can be reused. Next yields nothing
 * until an open has succeeded.
 */
#include "directory_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane {

namespace {

EntryKind KindOfStat(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
    return EntryKind::Other;
}

// A link is told apart by where it leads only to count links to files; a
// link is never followed, so a link cycle cannot make a search endless.
EntryKind KindOfLink(int dirFd, const char* name) {
    // The stat follows the link here, so a dangling link fails and counts as Other, as does a link
    // to a folder.
    struct stat st;
    if (fstatat(dirFd, name, &st, 0) != 0) return EntryKind::Other;
    return S_ISREG(st.st_mode) ? EntryKind::LinkToFile : EntryKind::Other;
}

EntryKind KindOf(int dirFd, const struct dirent* ent) {
    switch (ent->d_type) {
    case DT_REG: return EntryKind::File;
    case DT_DIR: return EntryKind::Directory;
    case DT_LNK: return KindOfLink(dirFd, ent->d_name);
    case DT_UNKNOWN: break;
    default: return EntryKind::Other;
    }
    // Some file systems leave d_type unknown. Without AT_SYMLINK_NOFOLLOW a link to a folder would
    // come out as Directory.
    struct stat st;
    if (fstatat(dirFd, ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
    if (S_ISLNK(st.st_mode)) return KindOfLink(dirFd, ent->d_name);
    return KindOfStat(st);
}

}  // namespace

DirectorySearch::~DirectorySearch() {
    if (m_dir) closedir(m_dir);
}

bool DirectorySearch::Open(const std::string& directory) {
    return Adopt(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool DirectorySearch::OpenAt(int parent, const std::string& name) {
    return Adopt(openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool DirectorySearch::Adopt(int fd) {
    if (m_dir) closedir(m_dir);
    m_dir = nullptr;
    m_error = 0;
    if (fd < 0) {
        m_error = errno;
        return false;
    }
    // On success the stream owns fd and closedir closes it, so only the failure path closes it by
    // hand, after saving errno.
    m_dir = fdopendir(fd);
    if (!m_dir) {
        m_error = errno;
        close(fd);
    }
    return m_dir != nullptr;
}

bool DirectorySearch::Next(DirectoryEntry& entry) {
    if (!m_dir) return false;
    // readdir returns null both at the end and on failure, and leaves errno alone at the end, so
    // it must be zero beforehand.
    errno = 0;
    const struct dirent* ent = readdir(m_dir);
    if (!ent) {
        m_error = errno;
        return false;
    }
    entry.name = ent->d_name;
    entry.kind = KindOf(dirfd(m_dir), ent);
    return true;
}

FolderId DirectorySearch::Id() const {
    // Zeroed so that a search with no open folder gives the default FolderId.
    struct stat st {};
    if (m_dir) fstat(dirfd(m_dir), &st);
    return {st.st_dev, st.st_ino};
}

bool FolderIdOf(const std::string& path, FolderId& id) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

}  // namespace tolvane
