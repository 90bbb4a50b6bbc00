/*
 * Reads the identity of files by path, by name in an open folder or by descriptor, and compares
 * identities at three levels of strictness. Every lookup ends in the same fill step, so identities
 * from different routes can be compared with each other. On failure the caller's identity is left
 * as it was.
 */
#include "file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/located_path.h"

namespace tolvane {

namespace {

void Fill(const struct stat& st, FileIdentity& identity) {
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = static_cast<std::uint64_t>(st.st_size);
    identity.mtimeSeconds = st.st_mtim.tv_sec;
    identity.mtimeNanoseconds = st.st_mtim.tv_nsec;
    identity.regular = S_ISREG(st.st_mode);
    identity.ctimeSeconds = st.st_ctim.tv_sec;
    identity.ctimeNanoseconds = st.st_ctim.tv_nsec;
}

bool StatAt(const std::string& path, int flags, FileIdentity& identity) {
    const LocatedPath located = Locate(path);
    struct stat st;
    // Flags decide whether a final link is described itself (AT_SYMLINK_NOFOLLOW) or followed (0).
    if (located.error != 0 || fstatat(located.Folder(), located.name.c_str(), &st, flags) != 0)
        return false;
    Fill(st, identity);
    return true;
}

}  // namespace

bool SameStamp(const FileIdentity& a, const FileIdentity& b) {
    return a.regular == b.regular && a.size == b.size && a.mtimeSeconds == b.mtimeSeconds &&
           a.mtimeNanoseconds == b.mtimeNanoseconds;
}

bool NearStamp(const FileIdentity& a, const FileIdentity& b) {
    // Whole seconds only: 100 and 102 are near, 100 and 103 are not, and 100.0 and 102.9 still are
    // because nanoseconds are ignored.
    const std::int64_t apart = a.mtimeSeconds - b.mtimeSeconds;
    return a.regular == b.regular && a.size == b.size && apart >= -2 && apart <= 2;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    // The change time is left out, so a chmod between two looks does not make a file count as
    // another.
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.mtimeSeconds == b.mtimeSeconds && a.mtimeNanoseconds == b.mtimeNanoseconds;
}

int IdentityAt(int folder, const std::string& name, FileIdentity& identity) {
    struct stat st;
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    Fill(st, identity);
    return 0;
}

int IdentityOfOpen(int fd, FileIdentity& identity) {
    struct stat st;
    if (fstat(fd, &st) != 0) return errno;
    Fill(st, identity);
    return 0;
}

bool IdentityOf(const std::string& path, FileIdentity& identity) {
    return StatAt(path, AT_SYMLINK_NOFOLLOW, identity);
}

bool TargetIdentityOf(const std::string& path, FileIdentity& identity) {
    // Following links means that a dangling link gives false here, while IdentityOf still
    // describes the link.
    return StatAt(path, 0, identity);
}

}  // namespace tolvane
