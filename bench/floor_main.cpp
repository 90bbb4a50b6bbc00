// The floor of a rename run: the least work the operating system must do to
// rename every file below a folder by a header reader's result. It walks the
// tree, opens each ".jpg" file (any letter case), reads its head up to the
// start of scan, takes the file's status when no Exif block was found (the
// last-write time is then needed), closes it; every other file only has its
// status taken. Each file is then renamed in place, never replacing another.
// Nothing else: no EXIF parsing, no date text, no name probing.
//
//   tolvane-bench-floor [--one-read] FOLDER
//
// --one-read: each JPEG's first 64 KiB in one read instead of its head
// walked (the least a reader of a share must wait for per file).

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "jpeg_head_walk.h"

namespace {

using tolvane::bench::HeadWalk;
using tolvane::bench::WalkJpegHead;

constexpr std::size_t kPage = 4096;
// A JPEG head larger than this is not followed further.
constexpr std::size_t kHeadLimit = 1 << 18;
constexpr std::size_t kOneRead = 64 * 1024;
bool oneRead = false;

struct Counts {
    unsigned long long files = 0, jpegs = 0, bytesRead = 0, reads = 0, renamed = 0, failed = 0;
};

struct Entry {
    std::string name;
    unsigned char type;
};

bool IsJpg(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot != std::string::npos && strcasecmp(name.c_str() + dot, ".jpg") == 0;
}

// Reads the head of an open JPEG: a page first, then whatever the segment
// walk still needs plus a page of look-ahead, so a camera file's head takes
// two reads. Returns whether an Exif block was seen.
bool ReadHead(int fd, Counts& counts) {
    static std::vector<std::uint8_t> buffer(kHeadLimit);
    if (oneRead) {
        const ssize_t n = read(fd, buffer.data(), kOneRead);
        if (n <= 0) return false;
        ++counts.reads;
        counts.bytesRead += static_cast<unsigned long long>(n);
        return WalkJpegHead({buffer.data(), static_cast<std::size_t>(n)}).exif;
    }
    std::size_t have = 0, want = kPage;
    for (;;) {
        const ssize_t n = read(fd, buffer.data() + have, want - have);
        if (n <= 0) return false;
        ++counts.reads;
        counts.bytesRead += static_cast<unsigned long long>(n);
        have += static_cast<std::size_t>(n);
        const HeadWalk walk = WalkJpegHead({buffer.data(), have});
        if (walk.status != HeadWalk::Status::More) return walk.exif;
        if (walk.need <= have) continue;
        want = walk.need + kPage;
        if (want > kHeadLimit) return walk.exif;
    }
}

void HandleFile(int dir, const std::string& name, Counts& counts) {
    ++counts.files;
    struct stat st;
    if (IsJpg(name)) {
        ++counts.jpegs;
        const int fd = openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            ++counts.failed;
            return;
        }
        if (!ReadHead(fd, counts)) fstat(fd, &st);
        close(fd);
    } else if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        ++counts.failed;
        return;
    }
    const auto dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    static unsigned number = 0;
    for (;;) {
        char newName[64];
        std::snprintf(newName, sizeof newName, "F%07u", ++number);
        if (renameat2(dir, name.c_str(), dir, (newName + extension).c_str(), RENAME_NOREPLACE) ==
            0) {
            ++counts.renamed;
            return;
        }
        if (errno != EEXIST) {
            ++counts.failed;
            return;
        }
    }
}

// The entries of one folder are listed in full before any is renamed, so the
// listing never sees a renamed file again.
void WalkFolder(int dir, Counts& counts) {
    DIR* listing = fdopendir(dup(dir));
    if (!listing) return;
    std::vector<Entry> entries;
    while (const dirent* e = readdir(listing))
        if (e->d_name[0] != '.') entries.push_back({e->d_name, e->d_type});
    closedir(listing);
    for (const Entry& e : entries) {
        unsigned char type = e.type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(dir, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_REG) {
            HandleFile(dir, e.name, counts);
        } else if (type == DT_DIR) {
            const int sub =
                openat(dir, e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) continue;
            WalkFolder(sub, counts);
            close(sub);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    oneRead = argc == 3 && std::strcmp(argv[1], "--one-read") == 0;
    if (argc != 2 && !oneRead) {
        std::fprintf(stderr, "usage: tolvane-bench-floor [--one-read] FOLDER\n");
        return 2;
    }
    const char* folder = argv[argc - 1];
    const int root = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) {
        std::fprintf(stderr, "tolvane-bench-floor: cannot open %s: %s\n", folder,
                     std::strerror(errno));
        return 1;
    }
    Counts counts;
    WalkFolder(root, counts);
    close(root);
    std::printf("files=%llu jpegs=%llu bytes_read=%llu reads=%llu renamed=%llu failed=%llu\n",
                counts.files, counts.jpegs, counts.bytesRead, counts.reads, counts.renamed,
                counts.failed);
    return counts.failed == 0 ? 0 : 1;
}
