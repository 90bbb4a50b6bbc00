#pragma once

#include <cstdint>
#include <string>

namespace tolvane {

// What tells one file from another, and whether its content may have
// changed.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeNanoseconds = 0;
    bool regular = false;  // a regular file, not a link or anything else
    // The last change of the file or its inode, which no tool can set back;
    // not compared by SameFile or SameStamp.
    std::int64_t ctimeSeconds = 0;
    std::int64_t ctimeNanoseconds = 0;
};

// Whether the two are one file, unchanged: the same device and inode (and so
// the same kind of file), size and last-write time.
bool SameFile(const FileIdentity& a, const FileIdentity& b);
// Whether the two carry the same stamp of their content: the same kind,
// size and last-write time (a copy carries its source's), whatever files
// they are.
bool SameStamp(const FileIdentity& a, const FileIdentity& b);

// Whether the two carry the same stamp to the two seconds of the coarsest
// file system (FAT): the same kind and size, last-write times at most two
// seconds apart. For file systems that keep a file's numbers no longer
// than a mount.
bool NearStamp(const FileIdentity& a, const FileIdentity& b);

// Both take paths of any length (see Locate).
// The identity of whatever has this name (a link itself, not what it points
// to); false when nothing has it.
bool IdentityOf(const std::string& path, FileIdentity& identity);
// The identity of what the name leads to, through any links.
bool TargetIdentityOf(const std::string& path, FileIdentity& identity);
// The identity of the name in the open folder (a link itself); the errno
// of why not, 0 when it was read.
int IdentityAt(int folder, const std::string& name, FileIdentity& identity);
// The identity of an open file; the errno of why not, 0 when it was read.
int IdentityOfOpen(int fd, FileIdentity& identity);

}  // namespace tolvane
