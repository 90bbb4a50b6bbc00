#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/directory_search.h"
#include "platform/error.h"
#include "run/collect/path_store.h"

namespace tolvane {

// A folder below the source that a collection could not open or list.
struct UnreadableFolder {
    std::string path;
    Error error;
};

// Every name in one folder as a collection listed it, whatever its kind.
struct FolderListing {
    std::string folder;  // as the folder part of its collected paths reads
    // Each name followed by a '\0', which no name holds: a name costs its
    // bytes and one more.
    std::string names;
    void Add(std::string_view name) {
        names.append(name);
        names.push_back('\0');
    }
    std::vector<std::string_view> Names() const;
};

// Whether a folder of this name holds what a NAS, a file system or a
// system keeps for itself, not the user's photos: thumbnails (Synology
// "@eaDir"), recycle bins ("#recycle", "@Recycle", "$RECYCLE.BIN"),
// snapshots ("#snapshot", "@Recently-Snapshot"), "System Volume
// Information" and "lost+found". Letter case aside.
bool IsSystemFolderName(std::string_view name);

// The ordered list of full paths that a run works on.
class CFileList {
public:
    virtual ~CFileList() = default;

    // Appends every file below folder whose name matches filter (an empty
    // filter, or one containing "*.*", accepts every file), depth first in
    // pre-order, and returns the size of the whole list. Names beginning with
    // "." are skipped, and so is everything below such a folder. Links are
    // never collected or followed: a link to a matching file is counted in
    // LinksLeftOut. The folder set with LeaveOut is skipped with everything
    // below it. Folders that cannot be opened or listed are recorded, and so
    // is a folder more than PATH_MAX / 2 levels down. Paths may be of any length.
    // Below folder, the folders of IsSystemFolderName are skipped with
    // everything below them and counted, unless WalkAllFolders asks for them.
    std::uint32_t Collect(const std::string& folder, const std::string& filter, bool recurse);

    // A folder that later collections skip wherever they meet it (the save
    // folder, which may sit below the source); an empty path skips none.
    void LeaveOut(const std::string& folder);

    // Whether a bare file name matches a filter text.
    static bool MatchesFilter(const std::string& name, const std::string& filter);

    // Puts the collected paths in another order (or leaves some out).
    void Arrange(const std::vector<std::string>& paths);
    // Puts the paths in the order given (PathStore::Reorder).
    void Reorder(const std::vector<std::uint32_t>& order, const std::vector<std::string>& extra) {
        m_paths.Reorder(order, extra);
    }

    // The path of file index (made from the folder's path and the file's
    // name, which are held apart).
    std::string GetAt(std::size_t index) const { return m_paths.At(index); }
    // The name of file index alone, with no path made.
    std::string_view NameAt(std::size_t index) const { return m_paths.NameAt(index); }
    // The folder of file index alone, ending with "/".
    std::string_view FolderAt(std::size_t index) const { return m_paths.FolderAt(index); }
    std::size_t GetSize() const { return m_paths.Size(); }
    // Brings each folder's files together where the folder first came.
    void GatherFolders() { m_paths.GatherFolders(); }
    // The files met beside the collected ones that did not match the filter
    // but may belong with them: photos and videos, and sidecars by their
    // extension. Their paths read like the collected ones.
    const std::vector<std::string>& Companions() const { return m_companions; }
    // The links met beside the collected files whose names are of photos
    // or videos: never acted on, they may still be the other half of one.
    const std::vector<std::string>& LinkedHalves() const { return m_linkedHalves; }
    // Links to matching files that were not collected.
    std::uint32_t LinksLeftOut() const { return m_linksLeftOut; }
    // Whether later collections walk the system's folders too.
    void WalkAllFolders(bool all) { m_allFolders = all; }
    // System folders that collections skipped.
    std::uint32_t SystemFoldersSkipped() const { return m_systemFoldersSkipped; }
    // Folders that could not be read, in the order they were met.
    const std::vector<UnreadableFolder>& UnreadableFolders() const { return m_unreadable; }
    // Whether later collections keep the whole listing of each folder they
    // list in full (a run in place names its files among them).
    void KeepListings(bool keep) { m_keepListings = keep; }
    // The listings kept so far, handed over.
    std::vector<FolderListing> TakeListings() { return std::exchange(m_listings, {}); }
    // Empties the list, its counts, the left-out folder and the listings
    // (and keeps none from then on, and skips the system's folders again),
    // releasing storage.
    void Clear();

private:
    void CollectInto(DirectorySearch& search, const std::string& folder, const std::string& filter,
                     bool recurse, int level);

    PathStore m_paths;
    std::vector<std::string> m_companions;
    std::vector<std::string> m_linkedHalves;
    std::uint32_t m_linksLeftOut = 0;
    bool m_allFolders = false;
    std::uint32_t m_systemFoldersSkipped = 0;
    std::vector<UnreadableFolder> m_unreadable;
    std::optional<FolderId> m_leftOut;
    bool m_keepListings = false;
    std::vector<FolderListing> m_listings;
};

}  // namespace tolvane
