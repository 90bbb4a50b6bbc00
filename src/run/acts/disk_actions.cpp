/*
 * Carries out a run's renames, copies, removals and folder changes through *at calls, each on a
 * folder and name that a RootFolder located. Copy keeps state between calls: one pending copy, the
 * source and folder it was made for, and the descriptors of the folders copied into. Flush ends
 * that state by dropping the pending copy, syncing and closing the folders, so copies count as
 * stored only after it succeeds.
 */
#include "run/acts/disk_actions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "platform/path_parts.h"

namespace tolvane {

namespace {

ActResult Failed(int error) { return {ActStatus::Failed, error}; }

}  // namespace

ActResult DiskActions::Rename(const std::string& from, const std::string& to) {
    const PathPlace source = m_source.Locate(from);
    if (source.error != 0) return Failed(source.error);
    const PathPlace target = m_source.Locate(to);
    if (target.error != 0) return Failed(target.error);
    return RenameNoReplaceAt(source.folder, source.name, target.folder, target.name,
                             {m_notes, to, false});
}

ActResult DiskActions::Copy(const std::string& from, const std::string& to) {
    const PathPlace target = m_save.Locate(to);
    if (target.error != 0) return Failed(target.error);
    const std::string targetFolder = FolderOf(to);
    const NotedAct noted{m_notes, to, true};
    // A pending copy is reused only for the same source and target folder. If "b/x.jpg" is taken
    // and "b/x-1.jpg" is tried next, the bytes are not copied again.
    if (!m_pending.IsPending() || from != m_pendingFrom || targetFolder != m_pendingFolder) {
        const PathPlace source = m_source.Locate(from);
        if (source.error != 0) return Failed(source.error);
        // The old pending copy belongs to another source or folder, so it goes before a new one is
        // made.
        m_pending.Discard();
        const int folder = KeptOpen(targetFolder, target.folder);
        if (folder < 0) return Failed(errno);
        // Opened without waiting on a pipe or following a link; only a
        // regular file is copied.
        const UniqueFd in(openat(source.folder, source.name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!in.IsOpen()) return Failed(errno);
        // Checked on the open descriptor rather than the name, so the file examined is the very
        // one that gets copied.
        struct stat st;
        if (fstat(in.Get(), &st) != 0) return Failed(errno);
        if (!S_ISREG(st.st_mode)) return Failed(EINVAL);
        const ActResult made = m_pending.Make(in.Get(), st, folder, PendingKind::Unnamed, noted);
        if (made.status != ActStatus::Done) return made;
        // Remembered only once the copy is made, so these two describe a copy that exists.
        m_pendingFrom = from;
        m_pendingFolder = targetFolder;
    }
    const ActResult published = m_pending.Publish(target.name, noted);
    // Taken keeps the pending copy for the caller's next candidate name; after a failure the next
    // call starts afresh from the source.
    if (published.status == ActStatus::Failed) m_pending.Discard();
    return published;
}

int DiskActions::KeptOpen(const std::string& folder, int reached) {
    const auto kept = m_copiedInto.find(folder);
    if (kept != m_copiedInto.end()) return kept->second.Get();
    // Duplicated so that the map owns a descriptor of its own, which stays open until Flush
    // whatever becomes of reached.
    UniqueFd fd(fcntl(reached, F_DUPFD_CLOEXEC, 0));
    if (!fd.IsOpen()) return -1;
    // Read before the move, which leaves fd holding -1.
    const int opened = fd.Get();
    m_copiedInto.emplace(folder, std::move(fd));
    return opened;
}

ActResult DiskActions::RemoveCopy(const std::string& from, const std::string& to) {
    (void)from;
    return Remove(to);
}

PathPlace DiskActions::Locate(const std::string& path) {
    if (m_save.Holds(path)) return m_save.Locate(path);
    return m_source.Locate(path);
}

ActResult DiskActions::Remove(const std::string& path) {
    const PathPlace place = m_save.Locate(path);
    if (place.error != 0) return Failed(place.error);
    if (unlinkat(place.folder, place.name.c_str(), 0) != 0) return Failed(errno);
    return {ActStatus::Done, 0};
}

ActResult DiskActions::MakeFolder(const std::string& path) {
    const PathPlace place = m_save.Locate(path);
    if (place.error != 0) return Failed(place.error);
    // The mode is narrowed by the process's umask. EEXIST comes back for anything with that name,
    // a file or link as well as a folder, so Taken does not promise a usable folder.
    if (mkdirat(place.folder, place.name.c_str(), 0777) == 0) return {ActStatus::Done, 0};
    if (errno == EEXIST) return {ActStatus::Taken, 0};
    return Failed(errno);
}

ActResult DiskActions::RemoveFolder(const std::string& path) {
    const PathPlace place = m_save.Locate(path);
    if (place.error != 0) return Failed(place.error);
    if (unlinkat(place.folder, place.name.c_str(), AT_REMOVEDIR) != 0) return Failed(errno);
    return {ActStatus::Done, 0};
}

int DiskActions::Identity(const std::string& path, FileIdentity& identity) {
    const PathPlace place = Locate(path);
    if (place.error != 0) return place.error;
    return IdentityAt(place.folder, place.name, identity);
}

int DiskActions::OpenRegular(const std::string& path, UniqueFd& file) {
    const PathPlace place = Locate(path);
    if (place.error != 0) return place.error;
    // Opened without waiting on a pipe or following a link.
    file.Reset(
        openat(place.folder, place.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen()) return errno;
    struct stat st;
    if (fstat(file.Get(), &st) != 0) return errno;
    // A file of another kind is reported as EINVAL but stays open in file, whose owner closes it.
    return S_ISREG(st.st_mode) ? 0 : EINVAL;
}

int DiskActions::SameContent(const std::string& a, const std::string& b, bool& same) {
    UniqueFd first;
    UniqueFd second;
    if (const int error = OpenRegular(a, first); error != 0) return error;
    if (const int error = OpenRegular(b, second); error != 0) return error;
    return CompareContent(first.Get(), second.Get(), same);
}

ActResult DiskActions::Flush() {
    // The pending copy was made in one of the folders held in m_copiedInto, so it is dropped while
    // that folder is still open.
    m_pending.Discard();
    // One sync a file system: date folders put copies into many folders of one.
    std::set<dev_t> synced;
    for (const auto& [path, folder] : m_copiedInto) {
        struct stat st;
        // Skips a folder whose file system was already synced: two date folders on one disk cost
        // one syncfs. When fstat fails the device is unknown, and the folder is synced anyway.
        if (fstat(folder.Get(), &st) == 0 && !synced.insert(st.st_dev).second) continue;
        if (syncfs(folder.Get()) != 0) return Failed(errno);
    }
    // Reached only when every sync worked. After a failure the folders stay listed, and another
    // Flush goes through them all again.
    m_copiedInto.clear();
    return {ActStatus::Done, 0};
}

}  // namespace tolvane
