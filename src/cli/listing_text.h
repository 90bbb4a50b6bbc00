#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// A path as a terminal shows it without being steered by it: a backslash
// becomes "\\", tab, line feed and carriage return "\t", "\n" and "\r",
// every other control byte (escape 0x1B included) and 0x7F "\xNN" in two
// upper-case hex digits. Other bytes, UTF-8 sequences too, pass unchanged.
std::string EscapedForTerminal(std::string_view path);

}  // namespace tolvane
