#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "platform/unique_fd.h"

namespace tolvane {

// A copy a journal lists as published: its path below the journal's save
// folder, as the journal spells it, and its identity then.
struct ListedCopy {
    std::string relative;
    FileIdentity identity;
};

// The published copies of one journal, by size, read from a small index
// kept beside the journals so that a run looks them up without reading
// the journal. The index is made from the journal the first time it is
// needed, and again whenever the journal changed since (its size, inode
// or last-write time differ); one that cannot be written is held in
// memory instead. Only the sizes are held; a lookup reads its copies.
class JournalCopies {
public:
    // The copies of the journal, whose index lies in indexFolder; nothing
    // when the journal cannot be read.
    static std::optional<JournalCopies> Of(const std::string& journal,
                                           const std::string& indexFolder);

    // Appends the copies of the file's size, the latest listed first, and
    // with sameTime only those that kept its last-write time; false when
    // the index could not be read back.
    bool OfSize(const FileIdentity& file, bool sameTime, std::vector<ListedCopy>& copies) const;
    std::size_t Count() const { return m_sizes.size(); }

    // The file name of the journal's index.
    static std::string IndexName(const std::string& journalName);

private:
    JournalCopies() = default;

    std::vector<std::uint64_t> m_sizes;  // ascending
    UniqueFd m_index;                    // none: held in m_held
    std::uint64_t m_recordsAt = 0;       // where the records start in the index
    std::uint64_t m_pathsAt = 0;         // where the paths start
    std::vector<ListedCopy> m_held;      // in the order of m_sizes, when not in a file
};

}  // namespace tolvane
