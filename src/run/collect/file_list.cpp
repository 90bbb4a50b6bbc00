/*
 * Walks a folder tree and sorts what it meets: matching files go to the path store, companions and
 * links to photos or videos to lists of their own, and folders that fail to a list with their
 * errors. Collect opens the top folder and CollectInto recurses from there, both appending to the
 * same members, so collections add up until Clear. The left-out folder and the settings for
 * listings and system folders are read during the walk, so they must be set before it.
 */
#include "run/collect/file_list.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iterator>

#include "run/collect/file_groups.h"
#include "run/formats/file_formats.h"

namespace tolvane {

namespace {

// The deepest folder collected, counted from the folder collected: each level
// holds one folder open (and a frame of the walk), so the walk stays within
// what it took when a whole path had to be shorter than PATH_MAX. Deeper
// folders are reported, with ENAMETOOLONG.
constexpr int kDeepestLevel = PATH_MAX / 2;

constexpr std::string_view kSystemFolders[] = {
    "@eaDir",
    "#recycle",
    "#snapshot",
    "@Recycle",
    "@Recently-Snapshot",
    "$RECYCLE.BIN",
    "System Volume Information",
    "lost+found",
};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&lower](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

bool IsSystemFolderName(std::string_view name) {
    return std::any_of(std::begin(kSystemFolders), std::end(kSystemFolders),
                       [name](std::string_view folder) { return EqualIgnoringCase(name, folder); });
}

// Splits at the '\0' that Add puts after each name, the last included; without that one, end + 1
// would wrap to 0 and the loop would never finish. The views point into names and last only while
// it is unchanged.
std::vector<std::string_view> FolderListing::Names() const {
    std::vector<std::string_view> each;
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = names.find('\0', at);
        each.push_back(std::string_view(names).substr(at, end - at));
        at = end + 1;
    }
    return each;
}

std::uint32_t CFileList::Collect(const std::string& folder, const std::string& filter,
                                 bool recurse) {
    std::string base = folder;
    // CollectInto joins folder and name with nothing between them, so the slash has to be there
    // already.
    if (!base.empty() && base.back() != '/') base += '/';
    // MatchesList knows no wildcard, so a filter with "*.*" becomes the empty one, which the walk
    // takes as every file.
    const std::string filterCopy = filter.find("*.*") == std::string::npos ? filter : std::string();
    DirectorySearch search;
    if (search.Open(folder))
        CollectInto(search, base, filterCopy, recurse, 0);
    else
        m_unreadable.push_back({folder, Error::System(search.Error())});
    return static_cast<std::uint32_t>(m_paths.Size());
}

void CFileList::LeaveOut(const std::string& folder) {
    FolderId id;
    // The folder is kept by its id, not its path, so the walk recognises it however the path to it
    // is spelled.
    if (!folder.empty() && FolderIdOf(folder, id))
        m_leftOut = id;
    else
        m_leftOut.reset();
}

bool CFileList::MatchesFilter(const std::string& name, const std::string& filter) {
    if (filter.empty() || filter.find("*.*") != std::string::npos) return true;
    return MatchesList(name, filter);
}

void CFileList::Arrange(const std::vector<std::string>& paths) {
    PathStore arranged;
    for (const std::string& path : paths) arranged.Add(path);
    m_paths = std::move(arranged);
}

void CFileList::Clear() {
    m_paths = PathStore();
    // Swapping with a temporary gives the storage back, where clear() would keep the capacity.
    std::vector<std::string>().swap(m_companions);
    std::vector<std::string>().swap(m_linkedHalves);
    std::vector<UnreadableFolder>().swap(m_unreadable);
    std::vector<FolderListing>().swap(m_listings);
    m_keepListings = false;
    m_linksLeftOut = 0;
    m_allFolders = false;
    m_systemFoldersSkipped = 0;
    m_leftOut.reset();
}

// search lists folder, which ends with "/"; filter is empty or a list text.
// Each subfolder is opened from its parent's descriptor, so no path is ever
// handed to the system whole and its length does not matter. level is how
// far search lies below the collected folder (0: that folder itself).
void CFileList::CollectInto(DirectorySearch& search, const std::string& folder,
                            const std::string& filter, bool recurse, int level) {
    if (m_leftOut && search.Id() == *m_leftOut) return;
    FolderListing listing;
    DirectoryEntry entry;
    while (search.Next(entry)) {
        // Stands before the dot test so that hidden names enter the listing too, though their
        // files are not collected.
        if (m_keepListings && !entry.name.empty() && entry.name != "." && entry.name != "..")
            listing.Add(entry.name);
        if (entry.name.empty() || entry.name[0] == '.') continue;
        switch (entry.kind) {
        case EntryKind::Directory: {
            if (!recurse) break;
            // Only subfolders are tested: a collection started in a system folder itself still
            // walks it.
            if (!m_allFolders && IsSystemFolderName(entry.name)) {
                ++m_systemFoldersSkipped;
                break;
            }
            DirectorySearch sub;
            // Checked before opening, since search and the folders above it stay open while sub is
            // walked.
            if (level == kDeepestLevel)
                m_unreadable.push_back({folder + entry.name, Error::System(ENAMETOOLONG)});
            else if (sub.OpenAt(search.Fd(), entry.name))
                CollectInto(sub, folder + entry.name + '/', filter, recurse, level + 1);
            else
                m_unreadable.push_back({folder + entry.name, Error::System(sub.Error())});
            break;
        }
        case EntryKind::File:
            if (filter.empty() || MatchesList(entry.name, filter))
                m_paths.Add(folder, entry.name);
            else if (IsCompanionName(entry.name))
                m_companions.push_back(folder + entry.name);
            break;
        case EntryKind::LinkToFile:
            // The two tests are independent: with an image filter, a link named "a.jpg" is counted
            // and kept as a half, while one named "a.mp4" is only kept.
            if (filter.empty() || MatchesList(entry.name, filter)) ++m_linksLeftOut;
            if (MemberKindOf(entry.name) != MemberKind::Other)
                m_linkedHalves.push_back(folder + entry.name);
            break;
        case EntryKind::Other: break;
        }
    }
    // Next ends the loop at the end of the folder and on an error alike, so the error is looked at
    // here. Files found before it stay collected, but the incomplete listing is dropped.
    if (search.Error() != 0) {
        m_unreadable.push_back(
            {folder.substr(0, folder.size() - 1), Error::System(search.Error())});
    } else if (m_keepListings) {
        // Added after the loop, so a folder's listing comes after those of its subfolders.
        listing.folder = folder.substr(0, folder.size() - 1);
        listing.names.shrink_to_fit();
        m_listings.push_back(std::move(listing));
    }
}

}  // namespace tolvane
