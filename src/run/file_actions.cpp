#include "file_actions.h"

namespace tolvane {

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
