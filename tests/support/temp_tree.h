#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvane::test {

// A folder under the system's temporary folder, removed with everything in it.
class TempTree {
public:
    TempTree() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tolvane-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_root = pattern;
    }
    ~TempTree() {
        const int fd = open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) RemoveContents(fd);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Path(const std::string& relative) const { return m_root + "/" + relative; }

    // Writes a file (making its folders) and sets its last-write time.
    std::string File(const std::string& relative, const std::string& content = "x",
                     std::time_t mtime = kDefaultTime) const {
        const std::string path = Path(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        SetMtime(path, mtime);
        return path;
    }

    std::string Folder(const std::string& relative) const {
        const std::string path = Path(relative);
        std::filesystem::create_directories(path);
        return path;
    }

    // Every file below the root, as paths relative to it.
    std::set<std::string> Files() const {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root))
            if (!entry.is_directory())
                files.insert(std::filesystem::relative(entry.path(), m_root).string());
        return files;
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void SetMtime(const std::string& path, std::time_t mtime) {
        const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

    // Makes levels nested folders, each called part, below the folder
    // relative, through descriptors: the whole path may be longer than the
    // system lets a path be. Returns the relative path of the deepest one.
    std::string DeepFolders(const std::string& relative, const std::string& part,
                            int levels) const {
        std::string deepest = relative;
        int fd = open(Folder(relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; level < levels && fd >= 0; ++level) {
            mkdirat(fd, part.c_str(), 0700);
            const int sub = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(fd);
            fd = sub;
            deepest += "/" + part;
        }
        if (fd < 0) throw std::runtime_error("cannot make deep folders");
        close(fd);
        return deepest;
    }

    // 2023-08-15 14:30:05 in the tests' time zone (CET/CEST, +2 in summer).
    static constexpr std::time_t kDefaultTime = 1692102605;

private:
    // Removes everything in the open folder fd (closed here) through
    // descriptors, at any depth.
    static void RemoveContents(int fd) {
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return;
        }
        std::vector<std::string> names;
        while (const dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.emplace_back(entry->d_name);
        for (const std::string& name : names) {
            const int sub =
                openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                RemoveContents(sub);
                unlinkat(dirfd(dir), name.c_str(), AT_REMOVEDIR);
            } else {
                unlinkat(dirfd(dir), name.c_str(), 0);
            }
        }
        closedir(dir);
    }

    std::string m_root;
};

}  // namespace tolvane::test
