/*
 * Answers questions about a folder without changing it: whether an entry could be made there, what
 * kind of file system holds it, and whether two paths lead to it. CheckFolder asks the kernel
 * once, and CanCreateIn then tests any number of names against that result without further system
 * calls. Nothing is cached between calls, so a result describes only the moment it was taken.
 */
#include "platform/folder_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>

#include "platform/located_path.h"
#include "platform/unique_fd.h"

namespace tolvane {

FolderRoom CheckFolder(const std::string& folder) {
    FolderRoom room;
    const LocatedPath located = Locate(folder);
    if (located.error != 0) {
        room.accessError = located.error;
        return room;
    }
    const UniqueFd opened(
        openat(located.Folder(), located.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // fpathconf gives -1 both on failure and when there is no limit; max turns that into 0, which
    // CanCreateIn takes as no known limit.
    room.longestName = opened.IsOpen() ? std::max(fpathconf(opened.Get(), _PC_NAME_MAX), 0L) : 0;
    if (faccessat(located.Folder(), located.name.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        room.accessError = errno;
    return room;
}

ActResult CanCreateIn(const FolderRoom& room, std::string_view name) {
    // Lengths are counted in bytes: with a limit of 255, 128 two-byte UTF-8 characters (256 bytes)
    // are refused. This test comes first, so an overlong name reports ENAMETOOLONG even where
    // access is denied too.
    if (room.longestName > 0 && name.size() > static_cast<std::size_t>(room.longestName))
        return {ActStatus::Failed, ENAMETOOLONG};
    if (room.accessError != 0) return {ActStatus::Failed, room.accessError};
    return {ActStatus::Done, 0};
}

ActResult CheckCanCreate(const std::string& folder, std::string_view name) {
    return CanCreateIn(CheckFolder(folder), name);
}

namespace {

// The magic numbers statfs gives in f_type (see statfs(2)).
constexpr long kMsdosMagic = 0x4d44;      // vfat and msdos
constexpr long kExfatMagic = 0x2011BAB0;  // the kernel's exfat
constexpr long kNtfsMagic = 0x5346544e;   // the kernel's old ntfs driver
constexpr long kNtfs3Magic = 0x7366746e;  // the kernel's ntfs3
constexpr long kFuseMagic = 0x65735546;   // any file system in user space

// The type of the mount whose device is dev, as /proc/self/mountinfo names
// it; empty when it is not listed. A line reads "ID PARENT MAJOR:MINOR ROOT
// MOUNTPOINT OPTIONS [TAGS...] - TYPE SOURCE SUPEROPTIONS".
std::string MountType(dev_t dev) {
    std::ifstream mounts("/proc/self/mountinfo");
    char device[32];
    std::snprintf(device, sizeof device, "%u:%u", major(dev), minor(dev));
    std::string line;
    while (std::getline(mounts, line)) {
        const std::size_t first = line.find(' ');
        const std::size_t second = line.find(' ', first == std::string::npos ? first : first + 1);
        if (second == std::string::npos) continue;
        const std::size_t third = line.find(' ', second + 1);
        // Compares the whole third field: in "36 35 98:0 / ..." second is 5 and third is 10, so
        // the 4 characters from 6 on are "98:0". A device 8:1 thus does not match 8:17.
        if (line.compare(second + 1, third - second - 1, device) != 0) continue;
        // The number of tags varies, so the type is found from the separator and not by counting
        // fields.
        const std::size_t dash = line.find(" - ");
        if (dash == std::string::npos) continue;
        const std::size_t type = dash + 3;
        return line.substr(type, line.find(' ', type) - type);
    }
    return {};
}

}  // namespace

FileSystemKind FileSystemOf(const std::string& folder) {
    const LocatedPath located = Locate(folder);
    if (located.error != 0) return FileSystemKind::Unknown;
    const UniqueFd opened(
        openat(located.Folder(), located.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct statfs fs;
    struct stat st;
    if (!opened.IsOpen() || fstatfs(opened.Get(), &fs) != 0 || fstat(opened.Get(), &st) != 0)
        return FileSystemKind::Unknown;
    switch (static_cast<long>(fs.f_type)) {
    case kMsdosMagic:
    case kExfatMagic:
    case kNtfsMagic:
    case kNtfs3Magic: return FileSystemKind::CardLike;
    case kFuseMagic:
        return MountType(st.st_dev) == "fuseblk" ? FileSystemKind::CardLike : FileSystemKind::Other;
    default: return FileSystemKind::Other;
    }
}

bool IsSameFolder(const std::string& first, const std::string& second) {
    const LocatedPath one = Locate(first);
    const LocatedPath other = Locate(second);
    struct stat a;
    struct stat b;
    // The && order ensures a and b are filled before they are read. Testing only a for a folder is
    // enough, since equal device and inode numbers make b the same one.
    return one.error == 0 && other.error == 0 &&
           fstatat(one.Folder(), one.name.c_str(), &a, 0) == 0 &&
           fstatat(other.Folder(), other.name.c_str(), &b, 0) == 0 && S_ISDIR(a.st_mode) &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace tolvane
