#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace tolvane {

// Letter case as names, extensions and camera models compare: the letters
// A to Z only. Every other byte, those of UTF-8 text included, is left as
// it is.

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

// Whether the texts are the same but for the case of their ASCII letters.
inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

inline bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() &&
           SameIgnoringAsciiCase(text.substr(0, start.size()), start);
}

inline bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           SameIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

}  // namespace tolvane
