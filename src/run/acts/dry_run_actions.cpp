#include "run/acts/dry_run_actions.h"

#include "platform/folder_checks.h"
#include "platform/path_parts.h"

namespace tolvane {

ActResult DryRunActions::WouldTake(const std::string& to) const {
    // The index keys folders as the name builder writes them: no final "/".
    const std::string folder = FolderOf(to);
    const std::string name = NameOf(to);
    if (!m_names.WasVacated(folder, name) && PathExists(to)) return {ActStatus::Taken, 0};
    // The real act would be refused for a name too long for the folder's file
    // system, or in a folder this process may not change: so is this one.
    // The folder is checked as the act reaches it, "/" kept: the index's key
    // of the root folder is empty.
    return CheckCanCreate(folder.empty() ? std::string("/") : folder, name);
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
