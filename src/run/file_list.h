#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

// The ordered list of full paths that a run works on.
class CFileList {
public:
    virtual ~CFileList() = default;

    // Appends every file below folder whose name matches filter (an empty
    // filter, or one containing "*.*", accepts every file), depth first in
    // pre-order, and returns the size of the whole list. Names beginning with
    // "." are skipped, and so is everything below such a folder. Links to
    // folders are not followed.
    std::uint32_t Collect(const std::string& folder, const std::string& filter, bool recurse);

    // Whether a bare file name matches a filter text.
    static bool MatchesFilter(const std::string& name, const std::string& filter);

    const std::string& GetAt(std::size_t index) const { return m_paths.at(index); }
    std::size_t GetSize() const { return m_paths.size(); }
    // Empties the list and releases its storage.
    void Clear() { std::vector<std::string>().swap(m_paths); }

private:
    void CollectInto(const std::string& folder, const std::string& filter, bool recurse);

    std::vector<std::string> m_paths;
};

}  // namespace tolvane
