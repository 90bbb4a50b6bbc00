#include "file_actions.h"

#include "platform/folder_checks.h"
#include "run/name_builder.h"

namespace tolvane {

ActResult DiskActions::Copy(const std::string& from, const std::string& to) {
    const PathParts target = SplitPath(to);
    if (!m_pending.IsPending() || from != m_pendingFrom || target.folder != m_pendingFolder) {
        const ActResult made = m_pending.Make(from, target.folder);
        if (made.status != ActStatus::Done) return made;
        m_pendingFrom = from;
        m_pendingFolder = target.folder;
    }
    const ActResult published = m_pending.Publish(target.name);
    if (published.status == ActStatus::Failed) m_pending.Discard();
    if (published.status == ActStatus::Done) m_copiedInto.insert(target.folder);
    return published;
}

ActResult DiskActions::Flush() {
    for (const std::string& folder : m_copiedInto) {
        const ActResult flushed = FlushFileSystem(folder);
        if (flushed.status != ActStatus::Done) return flushed;
    }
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
    return CheckCanCreate(folder, std::string_view(to).substr(slash + 1));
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
