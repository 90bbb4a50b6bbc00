#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// A name with its letters folded, so that two names that differ only in
// letter case fold to the same text: ASCII letters, and the other letters of
// Unicode by its simple case folding (one character to one character; the
// dotted and the dotless i of Turkish stay apart, as the folding keeps
// them). Bytes that are no UTF-8 stay as they are.
std::string FoldedName(std::string_view name);

}  // namespace tolvane
