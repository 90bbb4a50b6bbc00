#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tolvane {

// A path as a terminal shows it without being steered by it: a backslash
// becomes "\\", tab, line feed and carriage return "\t", "\n" and "\r",
// every other control byte (escape 0x1B included) and 0x7F "\xNN" in two
// upper-case hex digits. Other bytes, UTF-8 sequences too, pass unchanged.
std::string EscapedForTerminal(std::string_view path);

// How the paths in what goes to one stream are written: escaped as above
// when the stream is a terminal, as they are otherwise (for scripts and
// files). Every path the command line prints goes through one of these.
class PathStyle {
public:
    explicit PathStyle(bool escaped) : m_escaped(escaped) {}
    static PathStyle For(std::FILE* stream);

    bool Escaped() const { return m_escaped; }
    std::string Path(std::string_view path) const;
    // A text of the run, which may hold paths: its line breaks ("\r\n")
    // become "\n", and each line between them is shown as a path is.
    std::string Text(std::string_view text) const;

private:
    bool m_escaped;
};

}  // namespace tolvane
