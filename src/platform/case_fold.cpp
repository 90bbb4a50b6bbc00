#include "platform/case_fold.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <optional>

namespace tolvane {

namespace {

constexpr char32_t kCapitalIWithDot = 0x130;
constexpr char32_t kDotlessI = 0x131;

// The C library's case mappings of Unicode, whatever the process's locale:
// none when the system has no UTF-8 locale (the folding is then ASCII's only).
locale_t UnicodeCases() {
    static const locale_t cases = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return cases;
}

// The code point that begins text and its length in bytes, when text begins
// with one well-formed UTF-8 character of two to four bytes.
std::optional<std::pair<char32_t, std::size_t>> DecodeAt(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        point = (point << 6) | (byte & 0x3F);
    }
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    if (overlong || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
    return std::pair{point, length};
}

void Encode(char32_t point, std::string& out) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// The lower case of a letter's upper case joins the forms the simple folding
// joins: the final and the other sigma, the long s and s, the Kelvin sign
// and k, each Cherokee letter's two cases.
char32_t Folded(char32_t point, locale_t cases) {
    if (point == kCapitalIWithDot || point == kDotlessI) return point;
    const auto upper = towupper_l(static_cast<wint_t>(point), cases);
    return static_cast<char32_t>(towlower_l(upper, cases));
}

}  // namespace

std::string FoldedName(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    const locale_t cases = UnicodeCases();
    for (std::size_t i = 0; i < name.size();) {
        const char c = name[i];
        if (static_cast<unsigned char>(c) < 0x80 || cases == static_cast<locale_t>(0)) {
            folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            ++i;
            continue;
        }
        const auto decoded = DecodeAt(name.substr(i));
        if (!decoded) {
            folded += c;
            ++i;
            continue;
        }
        Encode(Folded(decoded->first, cases), folded);
        i += decoded->second;
    }
    return folded;
}

}  // namespace tolvane
