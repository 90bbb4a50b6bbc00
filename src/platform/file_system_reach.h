#pragma once

#include <string>

namespace tolvane {

// Whether the file system a path (a file or a folder) lies on answers its
// calls from afar: over a network (NFS, SMB, 9P, Ceph, AFS, Coda) or
// through a process in user space, so that each open and read waits on
// more than a local disk's queue, and many of them in flight at once are
// answered nearly as fast as one. By the file system's magic number
// (statfs); false when the path cannot be reached.
bool IsServedFromAfar(const std::string& path);

}  // namespace tolvane
