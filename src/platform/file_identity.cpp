#include "file_identity.h"

#include <sys/stat.h>

namespace tolvane {

namespace {

void Fill(const struct stat& st, FileIdentity& identity) {
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = static_cast<std::uint64_t>(st.st_size);
    identity.mtimeSeconds = st.st_mtim.tv_sec;
    identity.mtimeNanoseconds = st.st_mtim.tv_nsec;
    identity.regular = S_ISREG(st.st_mode);
}

}  // namespace

bool IdentityOf(const std::string& path, FileIdentity& identity) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    Fill(st, identity);
    return true;
}

bool TargetIdentityOf(const std::string& path, FileIdentity& identity) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    Fill(st, identity);
    return true;
}

}  // namespace tolvane
