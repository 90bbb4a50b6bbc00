#include "directory_search.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace tolvane {

namespace {

EntryKind KindOfStat(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
    return EntryKind::Other;
}

// A link counts as a file when it leads to a regular file; a link to a
// directory is never followed, so a link cycle cannot make a search endless.
EntryKind KindOfLink(int dirFd, const char* name) {
    struct stat st;
    if (fstatat(dirFd, name, &st, 0) != 0) return EntryKind::Other;
    return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
}

EntryKind KindOf(int dirFd, const struct dirent* ent) {
    switch (ent->d_type) {
    case DT_REG: return EntryKind::File;
    case DT_DIR: return EntryKind::Directory;
    case DT_LNK: return KindOfLink(dirFd, ent->d_name);
    case DT_UNKNOWN: break;
    default: return EntryKind::Other;
    }
    struct stat st;
    if (fstatat(dirFd, ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
    if (S_ISLNK(st.st_mode)) return KindOfLink(dirFd, ent->d_name);
    return KindOfStat(st);
}

}  // namespace

DirectorySearch::~DirectorySearch() {
    if (m_pDir) closedir(m_pDir);
}

bool DirectorySearch::Open(const std::string& directory) {
    if (m_pDir) closedir(m_pDir);
    m_pDir = opendir(directory.c_str());
    return m_pDir != nullptr;
}

bool DirectorySearch::Next(DirectoryEntry& entry) {
    if (!m_pDir) return false;
    const struct dirent* ent = readdir(m_pDir);
    if (!ent) return false;
    entry.name = ent->d_name;
    entry.kind = KindOf(dirfd(m_pDir), ent);
    return true;
}

}  // namespace tolvane
