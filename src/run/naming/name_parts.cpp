#include "run/naming/name_parts.h"

#include <cstdio>

namespace tolvane {

std::string NumberText(unsigned long long value, int minDigits) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llu", minDigits, value);
    return text;
}

std::string WithoutTrailingSlashes(const std::string& folder) {
    const std::size_t end = folder.find_last_not_of('/');
    return end == std::string::npos ? std::string() : folder.substr(0, end + 1);
}

}  // namespace tolvane
