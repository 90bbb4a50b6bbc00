#include "file_actions.h"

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

bool DryRunActions::Exists(const std::string& path) const {
    if (m_taken.count(path)) return true;
    if (m_freed.count(path)) return false;
    return PathExists(path);
}

ActResult DryRunActions::Rename(const std::string& from, const std::string& to) {
    if (Exists(to)) return {ActStatus::Taken, 0};
    m_taken.erase(from);
    m_freed.insert(from);
    m_freed.erase(to);
    m_taken.insert(to);
    return {ActStatus::Done, 0};
}

ActResult DryRunActions::Copy(const std::string& from, const std::string& to) {
    (void)from;
    if (Exists(to)) return {ActStatus::Taken, 0};
    m_freed.erase(to);
    m_taken.insert(to);
    return {ActStatus::Done, 0};
}

}  // namespace tolvane
