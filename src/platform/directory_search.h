#pragma once

#include <dirent.h>

#include <string>

namespace tolvane {

enum class EntryKind {
    File,       // a regular file, or a link to one
    Directory,  // a real directory; links to directories are never reported as such
    Other,      // anything else: devices, pipes, sockets, links to directories, dangling links
};

struct DirectoryEntry {
    std::string name;  // bare name, "." and ".." included
    EntryKind kind = EntryKind::Other;
};

// Lists the entries of one directory in the file system's own order.
class DirectorySearch {
public:
    DirectorySearch() = default;
    DirectorySearch(const DirectorySearch&) = delete;
    DirectorySearch& operator=(const DirectorySearch&) = delete;
    ~DirectorySearch();

    // Opens the directory; false when it cannot be read.
    bool Open(const std::string& directory);
    // The next entry; false when there is none or the listing failed.
    bool Next(DirectoryEntry& entry);

private:
    DIR* m_pDir = nullptr;
};

}  // namespace tolvane
