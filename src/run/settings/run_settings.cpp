#include "run/settings/run_settings.h"

namespace tolvane {

std::uint32_t ParseStartNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Digits accumulate modulo 2^32, which keeps the 32-bit pattern of the number.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    return negative ? 0u - value : value;
}

std::optional<SettingsProblem> PrefixProblem(int mode, std::string_view prefix) {
    if (mode == 1) return std::nullopt;
    if (prefix.find('/') != std::string_view::npos) return SettingsProblem::PrefixWithSlash;
    if (!prefix.empty() && prefix.front() == '.') return SettingsProblem::PrefixWithLeadingDot;
    return std::nullopt;
}

bool PrefixRefusedByCardFileSystems(int mode, std::string_view prefix) {
    if (mode == 1) return false;
    for (const char c : prefix) {
        if (static_cast<unsigned char>(c) < 0x20) return true;
        if (std::string_view("\\:*?\"<>|").find(c) != std::string_view::npos) return true;
    }
    return false;
}

std::optional<SettingsProblem> SettingsProblemOf(const RunSettings& settings) {
    return PrefixProblem(settings.mode, settings.prefix);
}

}  // namespace tolvane
