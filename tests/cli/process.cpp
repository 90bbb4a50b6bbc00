/*
 * Starts a program, waits for it to end and returns its exit status with what it wrote. RunProcess
 * collects the two output streams in temporary files and reads them after the wait, while
 * RunOnTerminal reads a pseudo-terminal as the program writes and waits afterwards. Both build a
 * null-terminated argv that borrows the caller's strings and pass it to Start. The program
 * inherits this process's environment, so a variable set before the call reaches it.
 */
#include "process.h"

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace tolvane::test {

namespace {

// The program wrote through a duplicate of this descriptor, which shares its file offset, so
// reading must first go back to the start. Closes the file, which also deletes it.
std::string Slurp(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

// Starts program with in, out and err as its standard streams, as user when
// one is named; -1 when it cannot be started.
pid_t Start(const std::string& program, std::vector<char*>& argv, int in, int out, int err,
            std::optional<uid_t> user) {
    if (!user) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in, 0);
        posix_spawn_file_actions_adddup2(&actions, out, 1);
        posix_spawn_file_actions_adddup2(&actions, err, 2);
        pid_t pid = -1;
        // No PATH search happens here, so program must be a path. A failed call leaves pid
        // unspecified, hence the reset.
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const gid_t group = static_cast<gid_t>(*user);
    // Groups go before the user: once setuid gives up root, setgroups and setgid would be refused.
    // A failure here shows up as exit status 127, not as a failed start.
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || setgroups(0, nullptr) != 0 ||
        setgid(group) != 0 || setuid(*user) != 0)
        _exit(127);
    execve(program.c_str(), argv.data(), environ);
    _exit(127);
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         std::optional<uid_t> user) {
    // Files rather than pipes: a program with much output cannot block on a full pipe while the
    // parent sits in waitpid.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ProcessResult result;
    const pid_t pid = Start(program, argv, in, fileno(out), fileno(err), user);
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A program killed by signal 9 gives 137.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    close(in);
    result.out = Slurp(out);
    result.err = Slurp(err);
    return result;
}

ProcessResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args) {
    ProcessResult result;
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return result;
    const int side = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct termios raw;
    if (side < 0 || tcgetattr(side, &raw) != 0) return result;
    // As written: no line feed turned into carriage return and line feed.
    cfmakeraw(&raw);
    tcsetattr(side, TCSANOW, &raw);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = Start(program, argv, in, side, side, std::nullopt);
    // While the parent holds this side open, the read loop below would never see the end.
    close(side);
    close(in);
    // The terminal's reads end (EIO) once the program and its side are gone.
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n > 0) {
            result.out.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    close(terminal);
    // Waiting only after the loop keeps a program from blocking on a full terminal buffer that
    // nobody empties.
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return result;
}

}  // namespace tolvane::test
