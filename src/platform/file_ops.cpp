#include "file_ops.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/located_path.h"
#include "platform/path_parts.h"
#include "platform/unique_fd.h"

namespace tolvane {

namespace {

ActResult Done() { return {ActStatus::Done, 0}; }

ActResult FromErrno(int error) {
    return {error == EEXIST ? ActStatus::Taken : ActStatus::Failed, error};
}

ForcedFallbacks g_forced;

void Step(ScratchStep step) {
    if (g_forced.onStep) g_forced.onStep(step);
}

// Tells the notes the identity of the file they were told would be created;
// the errno of why it could not be told, 0 when it was.
int Tell(const NotedAct& noted, int fd, const std::string& name) {
    if (noted.notes) {
        FileIdentity identity;
        const int error = IdentityOfOpen(fd, identity);
        if (error != 0) return error;
        if (!noted.Created(name, identity)) return EIO;
    }
    Step(ScratchStep::Told);
    return 0;
}

bool NoReplaceUnsupported(int error) { return error == EINVAL || error == ENOSYS; }

bool LinkUnsupported(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

bool CloneUnsupported(int error) {
    return error == EOPNOTSUPP || error == ENOTTY || error == EXDEV || error == EINVAL ||
           error == ENOSYS;
}

bool RangeUnsupported(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// What open(O_TMPFILE) answers where the kernel or the file system cannot
// make unnamed files (an old kernel takes the flag for O_DIRECTORY).
bool UnnamedUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// An unnamed file is named through its /proc/self/fd entry: linkat's
// AT_EMPTY_PATH form would need a capability that a user does not have.
bool ProcFdAvailable() {
    static const bool available = access("/proc/self/fd", X_OK) == 0;
    return available;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A hidden name for a pending copy: a dot name that no other run or copy of
// this process picks at the same time (the exclusive create settles the rest).
std::string HiddenCandidate() {
    static std::atomic<unsigned> counter{0};
    char name[64];
    std::snprintf(name, sizeof name, ".tolvane-copy-%ld-%u", static_cast<long>(getpid()),
                  counter.fetch_add(1));
    return name;
}

}  // namespace

void ForceFallbacks(const ForcedFallbacks& forced) { g_forced = forced; }

bool PathExists(const std::string& path) {
    const LocatedPath located = Locate(path);
    struct stat st;
    return located.error == 0 &&
           fstatat(located.Folder(), located.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

ActResult RenameNoReplaceAt(int fromFolder, const std::string& from, int toFolder,
                            const std::string& to, const NotedAct& noted) {
    if (g_forced.claimRenames)
        return RenameNoReplaceByClaimAt(fromFolder, from, toFolder, to, noted);
    if (renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0)
        return Done();
    const int error = errno;
    if (!NoReplaceUnsupported(error)) return FromErrno(error);
    const ActResult linked = RenameNoReplaceByLinkAt(fromFolder, from, toFolder, to);
    if (linked.status != ActStatus::Failed || !LinkUnsupported(linked.error)) return linked;
    return RenameNoReplaceByClaimAt(fromFolder, from, toFolder, to, noted);
}

ActResult RenameNoReplace(const std::string& from, const std::string& to) {
    const LocatedPath source = Locate(from);
    if (source.error != 0) return {ActStatus::Failed, source.error};
    const LocatedPath target = Locate(to);
    if (target.error != 0) return {ActStatus::Failed, target.error};
    return RenameNoReplaceAt(source.Folder(), source.name, target.Folder(), target.name);
}

ActResult RenameNoReplaceByLinkAt(int fromFolder, const std::string& from, int toFolder,
                                  const std::string& to) {
    if (linkat(fromFolder, from.c_str(), toFolder, to.c_str(), 0) != 0) return FromErrno(errno);
    if (unlinkat(fromFolder, from.c_str(), 0) != 0) {
        const int error = errno;
        unlinkat(toFolder, to.c_str(), 0);
        return {ActStatus::Failed, error};
    }
    return Done();
}

ActResult RenameNoReplaceByClaimAt(int fromFolder, const std::string& from, int toFolder,
                                   const std::string& to, const NotedAct& noted) {
    if (!noted.Creating(to)) return {ActStatus::Failed, EIO};
    const int claim =
        openat(toFolder, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (claim < 0) return FromErrno(errno);
    Step(ScratchStep::Created);
    const int untold = Tell(noted, claim, to);
    // Closed before it is replaced: a file system in user space keeps a
    // replaced file that is still open under a hidden name of its own.
    close(claim);
    if (untold != 0 || renameat(fromFolder, from.c_str(), toFolder, to.c_str()) != 0) {
        const int error = untold != 0 ? untold : errno;
        unlinkat(toFolder, to.c_str(), 0);
        return {ActStatus::Failed, error};
    }
    return Done();
}

bool CopyContent(int in, int out, ContentCopy& way, std::uint64_t size) {
    if (way == ContentCopy::Clone) {
        if (ioctl(out, FICLONE, in) == 0) return true;
        if (!CloneUnsupported(errno)) return false;
        way = ContentCopy::Range;
    }
    // Reads go by explicit offset from the start, whatever the position of in.
    off_t offset = 0;
    if (way == ContentCopy::Range) {
        for (;;) {
            const ssize_t n = copy_file_range(in, &offset, out, nullptr, 1 << 30, 0);
            // Once the size its status gave is copied, the end is not
            // looked for again (a size of 0 may be a file system's way of
            // not telling it).
            if (n > 0 && size > 0 && static_cast<std::uint64_t>(offset) >= size) return true;
            if (n > 0) continue;
            if (n == 0) break;
            if (errno == EINTR) continue;
            if (!RangeUnsupported(errno)) return false;
            if (offset == 0) way = ContentCopy::Buffer;
            break;
        }
    }
    // The buffer takes over from where the kernel stopped; after a complete
    // kernel copy its first read finds the end.
    static thread_local char buffer[1 << 16];
    for (;;) {
        const ssize_t n = pread(in, buffer, sizeof buffer, offset);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!WriteAll(out, buffer, static_cast<size_t>(n))) return false;
        offset += n;
    }
}

namespace {

// Reads up to size bytes at offset, fewer only at the file's end; the count,
// or -1 with errno set.
ssize_t ReadFull(int fd, char* data, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

int CompareContent(int a, int b, bool& same) {
    constexpr size_t kChunk = 1 << 16;
    std::unique_ptr<char[]> bufferA(new char[kChunk]);
    std::unique_ptr<char[]> bufferB(new char[kChunk]);
    for (off_t offset = 0;; offset += static_cast<off_t>(kChunk)) {
        const ssize_t readA = ReadFull(a, bufferA.get(), kChunk, offset);
        if (readA < 0) return errno;
        const ssize_t readB = ReadFull(b, bufferB.get(), kChunk, offset);
        if (readB < 0) return errno;
        if (readA != readB ||
            std::memcmp(bufferA.get(), bufferB.get(), static_cast<size_t>(readA)) != 0) {
            same = false;
            return 0;
        }
        if (readA < static_cast<ssize_t>(kChunk)) {
            same = true;
            return 0;
        }
    }
}

namespace {

// The regular file at path (not a link), open to be read, and its size.
UniqueFd OpenRegularFile(const std::string& path, off_t& size) {
    const LocatedPath located = Locate(path);
    if (located.error != 0) return UniqueFd();
    UniqueFd file(openat(located.Folder(), located.name.c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!file.IsOpen() || fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return UniqueFd();
    size = st.st_size;
    return file;
}

}  // namespace

bool SameBytes(const std::string& a, const std::string& b) {
    off_t sizeA = 0;
    off_t sizeB = 0;
    const UniqueFd first = OpenRegularFile(a, sizeA);
    if (!first.IsOpen()) return false;
    const UniqueFd second = OpenRegularFile(b, sizeB);
    if (!second.IsOpen() || sizeA != sizeB) return false;
    bool same = false;
    return CompareContent(first.Get(), second.Get(), same) == 0 && same;
}

ActResult PendingCopy::Make(int source, const struct stat& sourceStat, int folder,
                            PendingKind preferred, const NotedAct& noted) {
    Discard();
    m_folder = folder;
    if (preferred == PendingKind::Unnamed && !g_forced.hiddenCopies && ProcFdAvailable()) {
        const ActResult made = MakeUnnamed(source, sourceStat);
        if (made.status == ActStatus::Done || !UnnamedUnsupported(made.error)) return made;
    }
    return MakeHidden(source, sourceStat, noted);
}

ActResult PendingCopy::MakeUnnamed(int source, const struct stat& sourceStat) {
    m_fd.Reset(openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!m_fd.IsOpen()) return {ActStatus::Failed, errno};
    m_kind = PendingKind::Unnamed;
    return Fill(source, sourceStat);
}

ActResult PendingCopy::MakeHidden(int source, const struct stat& sourceStat,
                                  const NotedAct& noted) {
    m_kind = PendingKind::Hidden;
    for (;;) {
        std::string name = HiddenCandidate();
        if (!noted.Creating(name)) {
            Discard();
            return {ActStatus::Failed, EIO};
        }
        m_fd.Reset(openat(m_folder, name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (m_fd.IsOpen()) {
            m_hiddenName = std::move(name);
            Step(ScratchStep::Created);
            const int untold = Tell(noted, m_fd.Get(), m_hiddenName);
            if (untold != 0) {
                Discard();
                return {ActStatus::Failed, untold};
            }
            const ActResult filled = Fill(source, sourceStat);
            if (filled.status == ActStatus::Done) Step(ScratchStep::Filled);
            return filled;
        }
        if (errno != EEXIST) return {ActStatus::Failed, errno};
    }
}

// Content, then permission bits (never setuid or setgid: a copy must not
// run as the copy's owner, who may be root) and times.
ActResult PendingCopy::Fill(int source, const struct stat& sourceStat) {
    const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    const mode_t mode = sourceStat.st_mode & 07777 & ~(S_ISUID | S_ISGID);
    const int fd = m_fd.Get();
    if (CopyContent(source, fd, m_way, static_cast<std::uint64_t>(sourceStat.st_size)) &&
        fchmod(fd, mode) == 0 && futimens(fd, times) == 0)
        return Done();
    const int error = errno;
    Discard();
    return {ActStatus::Failed, error};
}

ActResult PendingCopy::Publish(const std::string& name, const NotedAct& noted) {
    if (!m_fd.IsOpen()) return {ActStatus::Failed, EBADF};
    // The copy's identity is on record before the name shows it, so that it
    // can be told from any other file however the process ends.
    if (noted.notes) {
        FileIdentity identity;
        if (const int error = IdentityOfOpen(m_fd.Get(), identity); error != 0)
            return {ActStatus::Failed, error};
        if (!noted.Naming(identity)) return {ActStatus::Failed, EIO};
    }
    ActResult result;
    if (m_kind == PendingKind::Unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd.Get());
        result = linkat(AT_FDCWD, self.c_str(), m_folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0
                     ? Done()
                     : FromErrno(errno);
    } else {
        result = RenameNoReplaceAt(m_folder, m_hiddenName, m_folder, name, noted);
        if (result.status == ActStatus::Done) m_hiddenName.clear();
    }
    if (result.status == ActStatus::Done) {
        Step(ScratchStep::Named);
        FileIdentity named;
        if (noted.notes && IdentityOfOpen(m_fd.Get(), named) == 0) noted.Named(named);
        Discard();
    }
    return result;
}

void PendingCopy::Discard() {
    m_fd.Reset();
    if (!m_hiddenName.empty()) unlinkat(m_folder, m_hiddenName.c_str(), 0);
    m_hiddenName.clear();
    m_folder = -1;
    m_ownFolder.Reset();
}

ActResult PendingCopy::Make(const std::string& from, const std::string& folder,
                            PendingKind preferred) {
    Discard();
    const LocatedPath sourcePlace = Locate(from);
    if (sourcePlace.error != 0) return {ActStatus::Failed, sourcePlace.error};
    const UniqueFd source(openat(sourcePlace.Folder(), sourcePlace.name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!source.IsOpen()) return {ActStatus::Failed, errno};
    struct stat st;
    if (fstat(source.Get(), &st) != 0) return {ActStatus::Failed, errno};
    if (!S_ISREG(st.st_mode)) return {ActStatus::Failed, EINVAL};
    const LocatedPath folderPlace = Locate(folder);
    if (folderPlace.error != 0) return {ActStatus::Failed, folderPlace.error};
    UniqueFd folderFd(
        openat(folderPlace.Folder(), folderPlace.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.IsOpen()) return {ActStatus::Failed, errno};
    const ActResult made = Make(source.Get(), st, folderFd.Get(), preferred);
    if (made.status == ActStatus::Done) m_ownFolder = std::move(folderFd);
    return made;
}

PathParts SplitPath(const std::string& path) {
    const std::size_t start = NameStart(path);
    if (start == 0) return {".", path};
    return {path.substr(0, start), path.substr(start)};
}

ActResult CopyNoReplace(const std::string& from, const std::string& to, PendingKind preferred) {
    const PathParts target = SplitPath(to);
    PendingCopy copy;
    const ActResult made = copy.Make(from, target.folder, preferred);
    return made.status == ActStatus::Done ? copy.Publish(target.name) : made;
}

ActResult RemoveFile(const std::string& path) {
    const LocatedPath located = Locate(path);
    if (located.error != 0) return {ActStatus::Failed, located.error};
    if (unlinkat(located.Folder(), located.name.c_str(), 0) != 0) return {ActStatus::Failed, errno};
    return Done();
}

}  // namespace tolvane
