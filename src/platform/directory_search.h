#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <string>

namespace tolvane {

enum class EntryKind {
    File,        // a regular file
    Directory,   // a real directory; links to directories are never reported as such
    LinkToFile,  // a symbolic link that leads to a regular file
    Other,       // anything else: devices, pipes, sockets, other links, dangling links
};

struct DirectoryEntry {
    std::string name;  // bare name, "." and ".." included
    EntryKind kind = EntryKind::Other;
};

// Which folder a search lists, so that one folder can be recognised under
// any path that leads to it.
struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

// Lists the entries of one directory in the file system's own order.
class DirectorySearch {
public:
    DirectorySearch() = default;
    DirectorySearch(const DirectorySearch&) = delete;
    DirectorySearch& operator=(const DirectorySearch&) = delete;
    ~DirectorySearch();

    // Opens the directory (a link given as the directory itself is followed);
    // false when it cannot be read, and Error() tells why.
    bool Open(const std::string& directory);
    // Opens the directory name inside the open folder parent (a descriptor,
    // or AT_FDCWD), never through a link: the length of the whole path does
    // not matter.
    bool OpenAt(int parent, const std::string& name);
    // The next entry; false when there is none or the listing failed.
    bool Next(DirectoryEntry& entry);
    // After Open or OpenAt returned false: the errno of why. After Next
    // returned false: the errno of a failed listing, 0 at the end.
    int Error() const { return m_error; }

    // The open directory's descriptor, for opening what it holds.
    int Fd() const { return m_dir ? dirfd(m_dir) : -1; }
    FolderId Id() const;

private:
    bool Adopt(int fd);

    DIR* m_dir = nullptr;
    int m_error = 0;
};

// The identity of the folder at path (links followed); false when there is none.
bool FolderIdOf(const std::string& path, FolderId& id);

}  // namespace tolvane
