#include "file_list.h"

#include <cerrno>
#include <climits>

#include "run/extension_lists.h"

namespace tolvane {

std::uint32_t CFileList::Collect(const std::string& folder, const std::string& filter,
                                 bool recurse) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    const std::string filterCopy = filter.find("*.*") == std::string::npos ? filter : std::string();
    DirectorySearch search;
    if (search.Open(folder))
        CollectInto(search, base, filterCopy, recurse);
    else
        m_unreadable.push_back({folder, search.Error()});
    return static_cast<std::uint32_t>(m_paths.size());
}

void CFileList::LeaveOut(const std::string& folder) {
    FolderId id;
    if (!folder.empty() && FolderIdOf(folder, id))
        m_leftOut = id;
    else
        m_leftOut.reset();
}

bool CFileList::MatchesFilter(const std::string& name, const std::string& filter) {
    if (filter.empty() || filter.find("*.*") != std::string::npos) return true;
    return MatchesList(name, filter);
}

void CFileList::Clear() {
    std::vector<std::string>().swap(m_paths);
    std::vector<UnreadableFolder>().swap(m_unreadable);
    m_linksLeftOut = 0;
    m_leftOut.reset();
}

// search lists folder, which ends with "/"; filter is empty or a list text.
// Each subfolder is opened from its parent's descriptor, so no path is ever
// handed to the system whole and its length does not matter.
void CFileList::CollectInto(DirectorySearch& search, const std::string& folder,
                            const std::string& filter, bool recurse) {
    if (m_leftOut && search.Id() == *m_leftOut) return;
    bool tooLong = false;
    DirectoryEntry entry;
    while (search.Next(entry)) {
        if (entry.name.empty() || entry.name[0] == '.') continue;
        // The acts take whole paths: a file they could not reach is reported
        // with its folder instead of failing the run when its turn comes.
        if (folder.size() + entry.name.size() >= PATH_MAX) {
            tooLong = true;
            continue;
        }
        switch (entry.kind) {
        case EntryKind::Directory: {
            if (!recurse) break;
            DirectorySearch sub;
            if (sub.OpenAt(search.Fd(), entry.name))
                CollectInto(sub, folder + entry.name + '/', filter, recurse);
            else
                m_unreadable.push_back({folder + entry.name, sub.Error()});
            break;
        }
        case EntryKind::File:
            if (filter.empty() || MatchesList(entry.name, filter))
                m_paths.push_back(folder + entry.name);
            break;
        case EntryKind::LinkToFile:
            if (filter.empty() || MatchesList(entry.name, filter)) ++m_linksLeftOut;
            break;
        case EntryKind::Other: break;
        }
    }
    if (search.Error() != 0 || tooLong)
        m_unreadable.push_back(
            {folder.substr(0, folder.size() - 1), tooLong ? ENAMETOOLONG : search.Error()});
}

}  // namespace tolvane
