/*
 * Undoes one copy or rename on disk, then tells the name index which names became free or taken
 * again.
 */
#include "run/acts/take_back.h"

#include <cerrno>

#include "platform/path_parts.h"

namespace tolvane {

ActResult TakeBackAct(bool copy, const std::string& from, const std::string& to,
                      FileActions& actions, NameIndex& names) {
    const ActResult back = copy ? actions.RemoveCopy(from, to) : actions.Rename(to, from);
    if (back.status == ActStatus::Taken) return {ActStatus::Failed, EEXIST};
    if (back.status != ActStatus::Done) return back;
    names.Vacated(FolderOf(to), NameOf(to));
    // Removing a copy leaves the file at from alone, so only a rename puts a name back there.
    if (!copy) names.Created(FolderOf(from), NameOf(from));
    return back;
}

}  // namespace tolvane
