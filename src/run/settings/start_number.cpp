#include "run/settings/start_number.h"

namespace tolvane {

namespace {

// U+FF10 to U+FF19, the full-width digits, and U+FF0B and U+FF0D, the
// full-width plus and minus, in UTF-8: EF BC 90..99, EF BC 8B, EF BC 8D.
// U+3000, the ideographic space: E3 80 80.
constexpr unsigned char kFullWidthLead = 0xEF;
constexpr unsigned char kFullWidthSecond = 0xBC;
constexpr unsigned char kFullWidthZero = 0x90;
constexpr unsigned char kFullWidthNine = 0x99;
constexpr unsigned char kFullWidthPlus = 0x8B;
constexpr unsigned char kFullWidthMinus = 0x8D;
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

// The ASCII form of the full-width character at the start of text; 0 when
// it begins with none.
char AsciiOfFullWidth(std::string_view text) {
    if (text.substr(0, kIdeographicSpace.size()) == kIdeographicSpace) return ' ';
    if (text.size() < 3 || static_cast<unsigned char>(text[0]) != kFullWidthLead ||
        static_cast<unsigned char>(text[1]) != kFullWidthSecond)
        return 0;
    const auto third = static_cast<unsigned char>(text[2]);
    if (third >= kFullWidthZero && third <= kFullWidthNine)
        return static_cast<char>('0' + (third - kFullWidthZero));
    if (third == kFullWidthPlus) return '+';
    if (third == kFullWidthMinus) return '-';
    return 0;
}

}  // namespace

std::string StartNumberAscii(std::string_view typed) {
    std::string ascii;
    ascii.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size();) {
        if (const char c = AsciiOfFullWidth(typed.substr(i))) {
            ascii += c;
            i += 3;
        } else {
            ascii += typed[i++];
        }
    }
    return ascii;
}

bool StartNumberHoldsDigit(std::string_view typed) {
    const std::string ascii = StartNumberAscii(typed);
    return ascii.find_first_of("0123456789") != std::string::npos;
}

}  // namespace tolvane
