#pragma once

#include <map>
#include <sstream>
#include <string>

namespace tolvane::test {

// Each "old<TAB>new[<TAB>source]" line of a run's listing, by the old name
// relative to folder: the new name made relative to it, and the rest.
inline std::map<std::string, std::string> FileLines(const std::string& out,
                                                    const std::string& folder) {
    std::map<std::string, std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string rest = line.substr(tab + 1);
        if (rest.rfind(folder + "/", 0) == 0) rest.erase(0, folder.size() + 1);
        lines[line.substr(folder.size() + 1, tab - folder.size() - 1)] = rest;
    }
    return lines;
}

}  // namespace tolvane::test
