/*
 * Prepares paths and messages for one output stream: whether it is a terminal is asked once, when
 * the style is made, and that answer decides for each later string between escaping and a plain
 * copy.
 */
#include "cli/listing_text.h"

#include <unistd.h>

namespace tolvane {

std::string EscapedForTerminal(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(path.size());
    for (const char c : path) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // byte below 0x20; the unsigned copy prevents that.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': text += "\\\\"; break;
        case '\t': text += "\\t"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                text += "\\x";
                text += kHex[byte >> 4];
                text += kHex[byte & 0xF];
            } else {
                text += c;
            }
        }
    }
    return text;
}

PathStyle PathStyle::For(std::FILE* stream) { return PathStyle(isatty(fileno(stream)) != 0); }

std::string PathStyle::Path(std::string_view path) const {
    return m_escaped ? EscapedForTerminal(path) : std::string(path);
}

std::string PathStyle::Text(std::string_view text) const {
    std::string shown;
    for (std::size_t start = 0;;) {
        // For "a\r\nb", end is 1 and start moves to 3; a lone "\n" is no break here and gets
        // escaped.
        const std::size_t end = text.find("\r\n", start);
        shown += Path(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return shown;
        shown += '\n';
        start = end + 2;
    }
}

}  // namespace tolvane
