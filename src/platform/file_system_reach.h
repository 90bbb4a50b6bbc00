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

// Whether the file system a path lies on may give a file other device and
// inode numbers than it had, at its next mount or even while mounted: one
// served from afar (above; a file system in user space makes its numbers
// up as names are looked up, unless told to keep the disk's), or a FAT,
// exFAT or VFAT one, whose numbers are made up at each mount. False when
// the path cannot be reached.
bool InodesMayChange(const std::string& path);

}  // namespace tolvane
