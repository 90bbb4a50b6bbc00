#pragma once

#include <string>
#include <string_view>

#include "platform/file_ops.h"

namespace tolvane {

// What a folder allows a new entry: the longest name its file system takes
// (0 when none is known), and the error of the folder's access check (write
// and search, with the effective ids, so that for root a read-only mount
// counts and mode bits do not; 0 when this process may make entries there).
// Changes nothing; the folder's path may be of any length (see Locate).
struct FolderRoom {
    long longestName = 0;
    int accessError = 0;
};
FolderRoom CheckFolder(const std::string& folder);

// Whether this process could make an entry called name in a folder with
// that room: Failed with ENAMETOOLONG for a name longer than its file system
// allows, or with the error of its access check, else Done.
ActResult CanCreateIn(const FolderRoom& room, std::string_view name);

// CanCreateIn(CheckFolder(folder), name).
ActResult CheckCanCreate(const std::string& folder, std::string_view name);

// The file system a folder lies on, as far as its names go.
enum class FileSystemKind {
    Unknown,   // the folder could not be reached
    Other,     // any file system that takes every character but "/" in a name
    CardLike,  // FAT, exFAT or NTFS: refuses \ : * ? " < > | and control characters
};
// By the file system's magic number (statfs). A file system in user space
// over a block device ("fuseblk") counts as card-like: on Linux those are
// the NTFS and exFAT drivers of that kind. Other user-space file systems
// ("fuse.*", such as sshfs) count as Other.
FileSystemKind FileSystemOf(const std::string& folder);

// True when both paths name one existing folder (same device and inode), so
// also for "src", "src/", "src/." and a link to it.
bool IsSameFolder(const std::string& first, const std::string& second);

}  // namespace tolvane
