/*
 * Keeps a long list of file paths compactly: folder paths in one table, names packed end to end in
 * large text blocks, and a small entry per file that points into both. Adding a path and taking in
 * a reorder's extra paths go through the same storing step, and reading views or joins the pieces.
 * Reordering and gathering move or renumber entries only, so stored names stay where they are.
 */
#include "run/collect/path_store.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "platform/path_parts.h"

namespace tolvane {

PathStore::File PathStore::Stored(std::string_view folder, std::string_view name) {
    // Checked before anything is stored, so a refused name leaves the store unchanged.
    if (name.size() > kLongestName) throw std::length_error("PathStore::Add");
    // Paths come folder by folder: a folder is held again only when a list
    // comes back to it after another.
    if (m_folders.empty() || m_folders.back() != folder) m_folders.emplace_back(folder);
    // A name lies whole in one block: with 65,530 bytes filled, a 10-byte name would end at
    // 65,540, past 65,536, so it opens a new block. A non-empty name's start therefore fits in 16
    // bits.
    if (m_blocks.empty() || m_blocks.back().size() + name.size() > kBlockSize) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(kBlockSize);
    }
    std::string& block = m_blocks.back();
    // The block's size is read before the append, as that is where the name will start.
    const File file{static_cast<std::uint32_t>(m_folders.size() - 1),
                    static_cast<std::uint32_t>(m_blocks.size() - 1),
                    static_cast<std::uint16_t>(block.size()),
                    static_cast<std::uint16_t>(name.size())};
    block.append(name);
    return file;
}

void PathStore::Add(std::string_view folder, std::string_view name) {
    m_files.push_back(Stored(folder, name));
}

void PathStore::Add(std::string_view path) {
    const std::size_t at = NameStart(path);
    Add(path.substr(0, at), path.substr(at));
}

std::string PathStore::At(std::size_t index) const {
    // NameAt makes the range check that the unchecked lookup below relies on.
    const std::string_view name = NameAt(index);
    const std::string& folder = m_folders[m_files[index].folder];
    std::string path;
    path.reserve(folder.size() + name.size());
    path.append(folder);
    path.append(name);
    return path;
}

std::string_view PathStore::NameAt(std::size_t index) const {
    if (index >= m_files.size()) throw std::out_of_range("PathStore::NameAt");
    const File& file = m_files[index];
    return std::string_view(m_blocks[file.block]).substr(file.at, file.size);
}

std::string_view PathStore::FolderAt(std::size_t index) const {
    if (index >= m_files.size()) throw std::out_of_range("PathStore::FolderAt");
    return m_folders[m_files[index].folder];
}

void PathStore::Reorder(const std::vector<std::uint32_t>& order,
                        const std::vector<std::string>& extra) {
    // Built aside, since indexes are judged against the old size throughout: with 3 files, order
    // {2, 3, 0} gives file 2, extra[0], file 0. If extra.at throws, the old list stands.
    std::deque<File> reordered;
    for (const std::uint32_t index : order) {
        if (index < m_files.size()) {
            reordered.push_back(m_files[index]);
        } else {
            const std::string& path = extra.at(index - m_files.size());
            const std::size_t at = NameStart(path);
            reordered.push_back(
                Stored(std::string_view(path).substr(0, at), std::string_view(path).substr(at)));
        }
    }
    m_files = std::move(reordered);
}

void PathStore::GatherFolders() {
    std::unordered_map<std::string_view, std::uint32_t> first;
    std::vector<std::uint32_t> gathered(m_folders.size());
    // emplace keeps the first number of a repeated path: folders a/, a/b/, a/ give {0, 1, 0}.
    for (std::uint32_t folder = 0; folder < m_folders.size(); ++folder)
        gathered[folder] = first.emplace(m_folders[folder], folder).first->second;
    std::stable_sort(m_files.begin(), m_files.end(), [&](const File& a, const File& b) {
        return gathered[a.folder] < gathered[b.folder];
    });
    for (File& file : m_files) file.folder = gathered[file.folder];
}

}  // namespace tolvane
