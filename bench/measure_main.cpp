// Runs one command and reports what it cost: wall time, CPU time, peak
// resident memory and the bytes it read through read system calls.
//
// The byte count is rchar of /proc/PID/io, taken when the child has exited
// but before it is reaped (waitid with WNOWAIT), so it covers the whole
// process and every child it waited for. rchar counts what read-type calls
// returned, from the page cache or the disk alike, and not what a process
// maps into memory.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

long long Nanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

long long Microseconds(const timeval& tv) {
    return static_cast<long long>(tv.tv_sec) * 1'000'000LL + tv.tv_usec;
}

// The value of one "name: value" line of /proc/PID/io, or -1.
long long IoField(pid_t pid, const std::string& name) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value;
    while (io >> key >> value)
        if (key == name + ":") return value;
    return -1;
}

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: tolvane-bench-measure [--cwd DIR] [--log FILE] -- COMMAND [ARG...]\n"
                 "Prints: wall_ns user_us sys_us maxrss_kb rchar syscr exit\n"
                 "The command's output goes to FILE (appended), else nowhere.\n");
    std::_Exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    const char* cwd = nullptr;
    const char* log = "/dev/null";
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
        if (i + 1 >= argc) Usage();
        if (std::strcmp(argv[i], "--cwd") == 0)
            cwd = argv[i + 1];
        else if (std::strcmp(argv[i], "--log") == 0)
            log = argv[i + 1];
        else
            Usage();
    }
    if (i + 1 >= argc) Usage();
    char** command = argv + i + 1;

    const long long start = Nanoseconds();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 1;
    }
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
            std::_Exit(126);
        if (cwd && chdir(cwd) != 0) std::_Exit(126);
        execvp(command[0], command);
        std::_Exit(127);
    }
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR) {
            std::perror("waitid");
            return 1;
        }
    }
    const long long wall = Nanoseconds() - start;
    const long long rchar = IoField(pid, "rchar");
    const long long syscr = IoField(pid, "syscr");
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("wait4");
            return 1;
        }
    }
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf(
        "wall_ns=%lld user_us=%lld sys_us=%lld maxrss_kb=%ld rchar=%lld syscr=%lld exit=%d\n", wall,
        Microseconds(usage.ru_utime), Microseconds(usage.ru_stime), usage.ru_maxrss, rchar, syscr,
        exitCode);
    return 0;
}
