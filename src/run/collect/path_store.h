#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The paths of a file list, each folder's path held once and every file's
// name in blocks of text: a path costs its name and 12 bytes, not a string
// of its own (a tree of a million files holds 30 MB less). The list grows
// block by block, never copying what it holds, so a list being collected
// takes no more than the list collected.
class PathStore {
public:
    // Appends folder + name; folder is empty or ends with "/", name is at
    // most kLongestName bytes (std::length_error).
    void Add(std::string_view folder, std::string_view name);
    // Appends a whole path.
    void Add(std::string_view path);
    // The path of file index; std::out_of_range past the end.
    std::string At(std::size_t index) const;
    // The name of file index, without its folder; std::out_of_range past
    // the end.
    std::string_view NameAt(std::size_t index) const;
    // The folder of file index, ending with "/" (valid while nothing is
    // added); std::out_of_range past the end.
    std::string_view FolderAt(std::size_t index) const;
    std::size_t Size() const { return m_files.size(); }
    // Puts the paths in the order given, the names staying where they are:
    // order[k] is the index of the path to come k-th, or from Size() on,
    // extra[order[k] - Size()], a path added there. A path not in order
    // leaves the list.
    void Reorder(const std::vector<std::uint32_t>& order, const std::vector<std::string>& extra);
    // Brings each folder's paths together where the folder first came, the
    // paths of a folder in the order they came: a walk that lists a
    // subfolder between a folder's files comes back to the folder after it.
    void GatherFolders();

    // Far above what a file system allows in a name (255 bytes).
    static constexpr std::size_t kLongestName = 0xffff;

private:
    static constexpr std::size_t kBlockSize = 0x10000;

    struct File {
        std::uint32_t folder;  // in m_folders
        std::uint32_t block;   // in m_blocks
        std::uint16_t at;      // in the block
        std::uint16_t size;
    };

    // Holds the folder and the name, for a file entry.
    File Stored(std::string_view folder, std::string_view name);

    std::vector<std::string> m_folders;
    std::deque<std::string> m_blocks;  // each of kBlockSize, filled in turn
    std::deque<File> m_files;
};

}  // namespace tolvane
