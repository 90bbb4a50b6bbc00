#include "beneath_folder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>
#include <vector>

namespace tolvane {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The kernel's resolution gives up with EAGAIN when a rename elsewhere on
// the system races with it; it is asked again a few times.
constexpr int kRetries = 16;

// The components of a path, leaving out empty ones and "."; false for an
// absolute path or one with a ".." component.
bool Components(std::string_view path, std::vector<std::string_view>& parts) {
    if (!path.empty() && path.front() == '/') return false;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") return false;
        parts.push_back(part);
    }
    return true;
}

BeneathFolder Failure(int error) { return {UniqueFd(), error}; }

// The root itself, as a descriptor of its own.
BeneathFolder Duplicate(int root) {
    UniqueFd fd(openat(root, ".", kFolderFlags));
    return fd.IsOpen() ? BeneathFolder{std::move(fd), 0} : Failure(errno);
}

// One piece of a path, shorter than PATH_MAX, resolved by the kernel.
BeneathFolder KernelStep(int folder, const std::string& piece) {
    struct open_how how {};
    how.flags = kFolderFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    for (int attempt = 0;; ++attempt) {
        const long fd = syscall(SYS_openat2, folder, piece.c_str(), &how, sizeof how);
        if (fd >= 0) return {UniqueFd(static_cast<int>(fd)), 0};
        if (errno != EAGAIN || attempt == kRetries) return Failure(errno);
    }
}

BeneathFolder WalkStep(int folder, const std::string& component) {
    UniqueFd fd(openat(folder, component.c_str(), kFolderFlags | O_NOFOLLOW));
    return fd.IsOpen() ? BeneathFolder{std::move(fd), 0} : Failure(errno);
}

// Opens the components one piece after another, each piece below the
// folder the previous one reached. A piece joins components while it stays
// shorter than maxPiece.
template <typename Step>
BeneathFolder OpenPieces(int root, const std::vector<std::string_view>& parts, std::size_t maxPiece,
                         Step step) {
    BeneathFolder reached = Duplicate(root);
    std::size_t next = 0;
    while (reached.error == 0 && next < parts.size()) {
        std::string piece(parts[next++]);
        while (next < parts.size() && piece.size() + 1 + parts[next].size() < maxPiece) {
            piece += '/';
            piece += parts[next++];
        }
        reached = step(reached.fd.Get(), piece);
    }
    return reached;
}

}  // namespace

BeneathFolder OpenFolderBeneath(int root, const std::string& relative) {
    std::vector<std::string_view> parts;
    if (!Components(relative, parts)) return Failure(EXDEV);
    BeneathFolder opened = OpenPieces(root, parts, PATH_MAX, KernelStep);
    if (opened.error == ENOSYS) return OpenFolderBeneathByWalk(root, relative);
    return opened;
}

BeneathFolder OpenFolderBeneathByWalk(int root, const std::string& relative) {
    std::vector<std::string_view> parts;
    if (!Components(relative, parts)) return Failure(EXDEV);
    return OpenPieces(root, parts, 0, WalkStep);
}

}  // namespace tolvane
