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
// Uses the kernel's no-replace rename, and one of the two fallbacks below
// where the file system lacks it.
ActResult RenameNoReplace(const std::string& from, const std::string& to);

// Fallback: a hard link claims the target atomically, then the old name goes.
ActResult RenameNoReplaceByLink(const std::string& from, const std::string& to);

// Fallback where hard links are unsupported too: an exclusive create claims
// the target name, and the rename then replaces only that claim.
ActResult RenameNoReplaceByClaim(const std::string& from, const std::string& to);

// Copies from -> to as a new file (never replacing one), keeping the source's
// last-write time and permission bits. A copy that fails part-way removes its
// partial target. The source is never changed.
ActResult CopyNoReplace(const std::string& from, const std::string& to);

// A short text for an errno value.
std::string ErrorText(int error);

}  // namespace tolvane
