#pragma once

#include <cstdio>
#include <string>
#include <utility>

namespace tolvane::fuzz {

// Writes each named text as a file into the folder given as the only
// argument of a seed-corpus maker; its exit status: 0 when all were
// written, 2 for a wrong call, 1 when a file could not be written.
template <std::size_t N>
int WriteTextSeeds(int argc, char** argv, const std::pair<const char*, std::string> (&files)[N]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    for (const auto& [name, text] : files) {
        const std::string path = folder + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const bool written =
            file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
        if (file == nullptr || std::fclose(file) != 0 || !written) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace tolvane::fuzz
