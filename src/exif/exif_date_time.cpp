#include "exif/exif_date_time.h"

#include <optional>

namespace tolvane {

namespace {

// The number written in text[first, first + count) when every one of those
// characters is a decimal digit.
std::optional<int> DigitsAt(std::string_view text, std::size_t first, std::size_t count) {
    int value = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool InRange(std::optional<int> value, int low, int high) {
    return value && *value >= low && *value <= high;
}

}  // namespace

bool IsExifDateTime(std::string_view text) {
    // Some cameras and editors write the date's separators as "-" or "/".
    const char dateSeparator = text.size() == 19 ? text[4] : ':';
    if (text.size() != 19 ||
        (dateSeparator != ':' && dateSeparator != '-' && dateSeparator != '/') ||
        text[7] != dateSeparator || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
        return false;
    }
    return DigitsAt(text, 0, 4) && InRange(DigitsAt(text, 5, 2), 1, 12) &&
           InRange(DigitsAt(text, 8, 2), 1, 31) && InRange(DigitsAt(text, 11, 2), 0, 23) &&
           InRange(DigitsAt(text, 14, 2), 0, 59) && InRange(DigitsAt(text, 17, 2), 0, 59);
}

}  // namespace tolvane
