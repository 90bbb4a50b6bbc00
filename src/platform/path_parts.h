#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// The folder part of a path: everything before its last "/"; "." when it
// has none, and empty for a name right below "/".
std::string FolderOf(std::string_view path);

// The name part of a path: everything after its last "/".
std::string NameOf(std::string_view path);

}  // namespace tolvane
