#pragma once

#include <fcntl.h>
#include <sys/resource.h>

#include <filesystem>
#include <set>
#include <string>

namespace tolvane::test {

// Lowers the limit of open files so that exactly headroom more descriptors
// can be opened, as in a process near its limit, and restores it.
class FdLimit {
public:
    explicit FdLimit(int headroom) {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        std::set<int> open;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            open.insert(std::stoi(entry.path().filename().string()));
        int limit = 0;
        for (int free = 0; free < headroom; ++limit)
            if (!open.count(limit) || !IsOpen(limit)) ++free;
        struct rlimit low = m_saved;
        low.rlim_cur = static_cast<rlim_t>(limit);
        setrlimit(RLIMIT_NOFILE, &low);
    }
    ~FdLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    FdLimit(const FdLimit&) = delete;
    FdLimit& operator=(const FdLimit&) = delete;

private:
    // The listing's own descriptor was in the listing, and is closed now.
    static bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

    struct rlimit m_saved {};
};

}  // namespace tolvane::test
