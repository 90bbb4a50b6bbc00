#include "file_actions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/folder_checks.h"
#include "run/name_builder.h"

namespace tolvane {

namespace {

ActResult Failed(int error) { return {ActStatus::Failed, error}; }

}  // namespace

ActResult DiskActions::Rename(const std::string& from, const std::string& to) {
    const PathPlace source = m_source.Locate(from);
    if (source.error != 0) return Failed(source.error);
    const PathPlace target = m_source.Locate(to);
    if (target.error != 0) return Failed(target.error);
    return RenameNoReplaceAt(source.folder, source.name, target.folder, target.name);
}

ActResult DiskActions::Copy(const std::string& from, const std::string& to) {
    const PathPlace target = m_save.Locate(to);
    if (target.error != 0) return Failed(target.error);
    const std::string targetFolder = SplitPath(to).folder;
    if (!m_pending.IsPending() || from != m_pendingFrom || targetFolder != m_pendingFolder) {
        const PathPlace source = m_source.Locate(from);
        if (source.error != 0) return Failed(source.error);
        // Opened without waiting on a pipe or following a link; only a
        // regular file is copied.
        const UniqueFd in(openat(source.folder, source.name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!in.IsOpen()) return Failed(errno);
        struct stat st;
        if (fstat(in.Get(), &st) != 0) return Failed(errno);
        if (!S_ISREG(st.st_mode)) return Failed(EINVAL);
        const ActResult made = m_pending.Make(in.Get(), st, target.folder);
        if (made.status != ActStatus::Done) return made;
        m_pendingFrom = from;
        m_pendingFolder = targetFolder;
    }
    // The first copy into a folder keeps it open for the flush.
    UniqueFd toFlush;
    if (!m_copiedInto.count(targetFolder)) {
        toFlush.Reset(fcntl(target.folder, F_DUPFD_CLOEXEC, 0));
        if (!toFlush.IsOpen()) {
            const int error = errno;
            m_pending.Discard();
            return Failed(error);
        }
    }
    const ActResult published = m_pending.Publish(target.name);
    if (published.status == ActStatus::Failed) m_pending.Discard();
    if (published.status == ActStatus::Done && toFlush.IsOpen())
        m_copiedInto.emplace(targetFolder, std::move(toFlush));
    return published;
}

ActResult DiskActions::Flush() {
    for (const auto& [path, folder] : m_copiedInto)
        if (syncfs(folder.Get()) != 0) return Failed(errno);
    m_copiedInto.clear();
    return {ActStatus::Done, 0};
}

ActResult DryRunActions::WouldTake(const std::string& to) const {
    // The index keys folders as the name builder writes them: no final "/".
    const std::size_t slash = to.rfind('/');
    const std::string folder = DirectoryOf(to);
    if (!m_names.WasVacated(folder, to.substr(slash + 1)) && PathExists(to))
        return {ActStatus::Taken, 0};
    // The real act would be refused for a name too long for the folder's file
    // system, or in a folder this process may not change: so is this one.
    // The folder is checked as the act reaches it, "/" kept: the index's key
    // of the root folder is empty.
    return CheckCanCreate(SplitPath(to).folder, std::string_view(to).substr(slash + 1));
}

ActResult DryRunActions::Rename(const std::string& from, const std::string& to) {
    (void)from;
    return WouldTake(to);
}

ActResult DryRunActions::Copy(const std::string& from, const std::string& to) {
    (void)from;
    return WouldTake(to);
}

}  // namespace tolvane
