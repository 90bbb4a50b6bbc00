#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The paths of a file list, each folder's path held once and every file's
// name in one block of text: a path costs its name and 16 bytes, not a
// string of its own (a tree of a million files holds 30 MB less).
class PathStore {
public:
    // Appends folder + name; folder is empty or ends with "/".
    void Add(std::string_view folder, std::string_view name);
    // Appends a whole path.
    void Add(std::string_view path);
    // The path of file index; std::out_of_range past the end.
    std::string At(std::size_t index) const;
    // The name of file index, without its folder (valid while nothing is
    // added); std::out_of_range past the end.
    std::string_view NameAt(std::size_t index) const;
    // The folder of file index, ending with "/" (valid while nothing is
    // added); std::out_of_range past the end.
    std::string_view FolderAt(std::size_t index) const;
    std::size_t Size() const { return m_files.size(); }
    // Gives back the room held for more paths.
    void Trim();
    // Brings each folder's paths together where the folder first came, the
    // paths of a folder in the order they came: a walk that lists a
    // subfolder between a folder's files comes back to the folder after it.
    void GatherFolders();

private:
    struct File {
        std::uint64_t nameAt;  // in m_names
        std::uint32_t folder;  // in m_folders
        std::uint32_t nameSize;
    };

    std::vector<std::string> m_folders;
    std::string m_names;
    std::vector<File> m_files;
};

}  // namespace tolvane
