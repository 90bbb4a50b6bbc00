#pragma once

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace tolvane::test {

// The path of a program found in PATH, as a shell finds it; empty when none.
inline std::string ToolPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string program = folder + "/" + name;
        if (!folder.empty() && access(program.c_str(), X_OK) == 0) return program;
    }
    return {};
}

}  // namespace tolvane::test
