#pragma once

#include <string>

#include "platform/unique_fd.h"

namespace tolvane {

// A folder opened below a root folder, or the errno of why it was not.
struct BeneathFolder {
    UniqueFd fd;    // opened for reading
    int error = 0;  // ELOOP or ENOTDIR for a link on the way, EXDEV for a way out of the root
};

// Opens the folder relative (a path relative to the open folder root: ""
// and "." are the root itself) without ever leaving root and without
// following a link at any component, so a folder swapped for a link after it
// was listed is never gone through. ".." components and absolute paths are
// refused. A path of any length is opened, a piece below the previous one at
// a time. The kernel resolves it in one call where it can (openat2); where
// it cannot, the path is walked one folder at a time.
BeneathFolder OpenFolderBeneath(int root, const std::string& relative);

// The walk one folder at a time, each opened from its parent's descriptor
// without following a link.
BeneathFolder OpenFolderBeneathByWalk(int root, const std::string& relative);

}  // namespace tolvane
