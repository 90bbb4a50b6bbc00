#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tolvane::test {

struct ProcessResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs a program to its end with the given arguments and no standard input;
// as the given user (and that user's number as its group) when one is named,
// which takes root.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         std::optional<uid_t> user = std::nullopt);

// Runs a program to its end with its standard output and standard error on
// one terminal (a pseudo-terminal in raw mode) and no standard input;
// everything it wrote there is in out.
ProcessResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args);

}  // namespace tolvane::test
