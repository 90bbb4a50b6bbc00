#pragma once

#include <fcntl.h>

#include <string>

#include "platform/unique_fd.h"

namespace tolvane {

// A path of any length as an open folder and a name in it, for the calls
// that take both (fstatat, openat, faccessat, unlinkat, renameat2...).
struct LocatedPath {
    UniqueFd folder;  // open only for a path too long to hand to the system whole
    std::string name;
    int error = 0;  // errno of why its folder could not be opened

    // The folder to pass with name: the current folder (name then is the
    // whole path) or the opened one.
    int Folder() const { return folder.IsOpen() ? folder.Get() : AT_FDCWD; }
};

// Locates path the way a call taking the whole path would find it, links
// included, but without its length limit. A path shorter than PATH_MAX opens
// nothing. A longer one has its folder opened (O_PATH: search permission is
// all it needs, as for a whole path) in pieces shorter than PATH_MAX, each
// piece from the folder the previous one reached; a path ending in "/" has
// that folder opened, and the name ".".
LocatedPath Locate(const std::string& path);

}  // namespace tolvane
