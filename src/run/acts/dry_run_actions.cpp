#include "run/acts/dry_run_actions.h"

#include "platform/file_identity.h"
#include "platform/file_ops.h"
#include "platform/path_parts.h"

namespace tolvane {

ActResult DryRunActions::WouldTake(const std::string& to) {
    // The index keys folders as the name builder writes them: no final "/".
    const std::string folder = FolderOf(to);
    const std::string name = NameOf(to);
    // The index listed the folder as the run first needed it and keeps it
    // current: a name it holds free is free. A folder it could not list is
    // looked at name by name, as the real act would find it.
    if (!m_names.Listed(folder) && !m_names.WasVacated(folder, name)) {
        const PathPlace place = m_save.Holds(to) ? m_save.Locate(to) : m_source.Locate(to);
        if (place.error != 0) return {ActStatus::Failed, place.error};
        FileIdentity entry;
        if (IdentityAt(place.folder, place.name, entry) == 0) return {ActStatus::Taken, 0};
    }
    // The real act would be refused for a name too long for the folder's file
    // system, or in a folder this process may not change: so is this one.
    // Each folder is checked once, as the act reaches it, "/" kept: the
    // index's key of the root folder is empty.
    // A folder the run is to make is checked where it would be made.
    auto checked = m_folders.find(folder);
    if (checked == m_folders.end()) {
        std::string made = folder;
        while (!made.empty() && m_save.Holds(made) && !PathExists(made)) made = FolderOf(made);
        checked =
            m_folders.emplace(folder, CheckFolder(made.empty() ? std::string("/") : made)).first;
    }
    return CanCreateIn(checked->second, name);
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
