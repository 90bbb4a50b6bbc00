#include "file_list.h"

#include "platform/directory_search.h"
#include "run/extension_lists.h"

namespace tolvane {

std::uint32_t CFileList::Collect(const std::string& folder, const std::string& filter,
                                 bool recurse) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    const std::string filterCopy = filter.find("*.*") == std::string::npos ? filter : std::string();
    CollectInto(base, filterCopy, recurse);
    return static_cast<std::uint32_t>(m_paths.size());
}

bool CFileList::MatchesFilter(const std::string& name, const std::string& filter) {
    if (filter.empty() || filter.find("*.*") != std::string::npos) return true;
    return MatchesList(name, filter);
}

// folder ends with "/"; filter is empty or a list text.
void CFileList::CollectInto(const std::string& folder, const std::string& filter, bool recurse) {
    DirectorySearch search;
    if (!search.Open(folder)) return;
    DirectoryEntry entry;
    while (search.Next(entry)) {
        if (entry.name.empty() || entry.name[0] == '.') continue;
        switch (entry.kind) {
        case EntryKind::Directory:
            if (recurse) CollectInto(folder + entry.name + '/', filter, recurse);
            break;
        case EntryKind::File:
            if (filter.empty() || MatchesList(entry.name, filter))
                m_paths.push_back(folder + entry.name);
            break;
        case EntryKind::Other: break;
        }
    }
}

}  // namespace tolvane
