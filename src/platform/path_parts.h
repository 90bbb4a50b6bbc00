#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

// The one place paths are taken apart: a path's folder part ends at its
// last "/", its name follows it; a name's extension runs from its last "."
// to its end, and its stem up to that dot.

// Where the name of a path starts: just after its last "/"; 0 without one.
std::size_t NameStart(std::string_view path);

// The folder part of a path: everything before its last "/"; "." when it
// has none, and empty for a name right below "/".
std::string FolderOf(std::string_view path);

// The name part of a path: everything after its last "/".
std::string NameOf(std::string_view path);

// The extension of a path's name: from its last dot to the end, dot
// included; empty when the name has no dot.
std::string_view ExtensionOf(std::string_view path);

// The stem of a name: up to its last ".", the whole name without one. A
// name whose only dot leads it (".jpg") is all extension: its stem is empty.
std::string_view StemOf(std::string_view name);

}  // namespace tolvane
