/*
 * Tells how a journal's file ends from its last bytes, and whether its folders meet the given ones
 * by bringing the paths to one spelling and comparing them as text, without resolving links.
 */
#include "run/journal/unended_journals.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace tolvane {

namespace {

// The folder as an absolute path without "." or ".." parts or a final "/";
// empty for none.
std::string Normal(const std::string& folder) {
    if (folder.empty()) return {};
    std::error_code error;
    // A relative folder is taken from the current directory; if that fails, the path comes out
    // empty and counts as none.
    std::string normal = std::filesystem::absolute(folder, error).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

// Whether one folder holds the other, or they are the same.
bool Overlap(const std::string& a, const std::string& b) {
    // An empty path is a prefix of any other, so without this a missing folder would overlap every
    // absolute one.
    if (a.empty() || b.empty()) return false;
    const std::string& shorter = a.size() < b.size() ? a : b;
    const std::string& longer = a.size() < b.size() ? b : a;
    // The prefix must end at a slash: /a/b holds /a/b/c but not /a/bc.
    return longer.compare(0, shorter.size(), shorter) == 0 &&
           (longer.size() == shorter.size() || shorter == "/" || longer[shorter.size()] == '/');
}

}  // namespace

bool EndsWithLine(const std::string& path, std::string_view line) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> tail(line.size());
    // The seek fails when the file is shorter than the line or did not open, which gives false.
    return in.seekg(-static_cast<std::streamoff>(line.size()), std::ios::end) &&
           in.read(tail.data(), static_cast<std::streamsize>(tail.size())) &&
           std::string_view(tail.data(), tail.size()) == line;
}

bool OverlapsFolders(const JournalHeader& header, const std::string& sourceDir,
                     const std::string& saveDir) {
    const std::string source = Normal(sourceDir);
    const std::string save = Normal(saveDir);
    for (const std::string& folder : {Normal(header.sourceDir), Normal(header.saveDir)})
        if (Overlap(folder, source) || Overlap(folder, save)) return true;
    return false;
}

}  // namespace tolvane
