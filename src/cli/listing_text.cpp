#include "cli/listing_text.h"

namespace tolvane {

std::string EscapedForTerminal(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(path.size());
    for (const char c : path) {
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

}  // namespace tolvane
