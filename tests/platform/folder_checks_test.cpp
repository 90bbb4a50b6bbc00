#include "platform/folder_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_system_reach.h"

namespace tolvane {
namespace {

// The file system of the mount a path is on, as /proc/self/mountinfo
// names it, read here by the longest mount point that holds the path.
std::string ListedType(const std::string& path) {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    std::string best;
    std::string type;
    while (std::getline(mounts, line)) {
        std::size_t at = 0;
        std::string field;
        std::string point;
        for (int i = 0; i < 5; ++i) {
            const std::size_t next = line.find(' ', at);
            field = line.substr(at, next - at);
            at = next + 1;
        }
        point = field;
        const bool holds = path == point || point == "/" || path.rfind(point + "/", 0) == 0;
        if (!holds || point.size() < best.size()) continue;
        best = point;
        const std::size_t dash = line.find(" - ") + 3;
        type = line.substr(dash, line.find(' ', dash) - dash);
    }
    return type;
}

// A folder on this machine's own disk: what the system says of it; a
// folder that is not there is Unknown.
TEST(FileSystemOf, TellsCardFileSystemsFromOthers) {
    const std::string folder =
        std::filesystem::canonical(std::filesystem::temp_directory_path()).string();
    const std::string type = ListedType(folder);
    const bool card = type == "vfat" || type == "msdos" || type == "exfat" || type == "ntfs" ||
                      type == "ntfs3" || type == "fuseblk";
    EXPECT_EQ(FileSystemOf(folder), card ? FileSystemKind::CardLike : FileSystemKind::Other)
        << folder << " on " << type;
    EXPECT_EQ(FileSystemOf("/proc"), FileSystemKind::Other);
    EXPECT_EQ(FileSystemOf(folder + "/no such folder here"), FileSystemKind::Unknown);
}

// A file and a folder are served from afar as the system lists their
// mount: a network file system or one in user space; /proc and a path that
// is not there are not.
TEST(IsServedFromAfar, TellsSharesFromLocalDisks) {
    const std::string folder =
        std::filesystem::canonical(std::filesystem::temp_directory_path()).string();
    const std::string type = ListedType(folder);
    const bool afar = type.rfind("nfs", 0) == 0 || type == "cifs" || type == "smb3" ||
                      type == "9p" || type == "ceph" || type == "afs" || type == "coda" ||
                      type.rfind("fuse", 0) == 0;
    EXPECT_EQ(IsServedFromAfar(folder), afar) << folder << " on " << type;
    const std::string file = folder + "/tolvane-reach-test";
    std::ofstream(file) << "x";
    EXPECT_EQ(IsServedFromAfar(file), afar);
    std::filesystem::remove(file);
    EXPECT_FALSE(IsServedFromAfar("/proc/self"));
    EXPECT_FALSE(IsServedFromAfar(folder + "/no such folder here"));
}

}  // namespace
}  // namespace tolvane
