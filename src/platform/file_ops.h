#pragma once

#include <string>

namespace tolvane {

// Outcome of an act that must never replace an existing file.
enum class ActStatus {
    Done,    // the act happened
    Taken,   // the target name exists; nothing was changed
    Failed,  // the act failed for another reason; nothing was changed
};

struct ActResult {
    ActStatus status = ActStatus::Failed;
    int error = 0;  // errno of a failure
};

// Whether anything (a file, a folder, a link, even a dangling one) has this name.
bool PathExists(const std::string& path);

// Renames from -> to, atomically refusing to replace an existing target.
ActResult RenameNoReplace(const std::string& from, const std::string& to);

// Copies from -> to as a new file (never replacing one), keeping the source's
// last-write time and permission bits. A copy that fails part-way removes its
// partial target. The source is never changed.
ActResult CopyNoReplace(const std::string& from, const std::string& to);

// A short text for an errno value.
std::string ErrorText(int error);

}  // namespace tolvane
