#pragma once

#include <string>
#include <vector>

namespace tolvane::test {

struct ProcessResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs a program to its end with the given arguments and no standard input.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args);

}  // namespace tolvane::test
