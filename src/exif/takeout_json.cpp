/*
 * Picks the title and the taken time out of a Google Takeout JSON, each function parsing the text
 * afresh with no shared state. Both check the size before parsing, so an oversized text is never
 * parsed. TakeoutTakenTime keeps two outcomes apart: bytes that are no JSON object give an error,
 * an object without a usable time an empty result.
 */
#include "exif/takeout_json.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tolvane {

namespace {

// 9999-12-31 23:59:59 UTC: the last second a name can hold.
constexpr std::int64_t kLastSecond = 253402300799;

std::optional<std::int64_t> SecondsOf(const nlohmann::json& timestamp) {
    std::int64_t seconds = 0;
    if (timestamp.is_string()) {
        const std::string& text = timestamp.get_ref<const std::string&>();
        const char* end = text.data() + text.size();
        // from_chars would also take a leading minus sign, so the first character must be a digit.
        if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
        const auto [stop, error] = std::from_chars(text.data(), end, seconds);
        // The whole text must be the number: "1500000000x" stops before the x and is refused, as
        // is a value too large for 64 bits.
        if (error != std::errc() || stop != end) return std::nullopt;
    } else if (timestamp.is_number_integer()) {
        // An unsigned number past the signed range turns negative here.
        seconds = timestamp.get<std::int64_t>();
    } else {
        return std::nullopt;
    }
    // This also catches the wrapped unsigned integers: 18446744073709551615 arrives as -1.
    if (seconds <= 0 || seconds > kLastSecond) return std::nullopt;
    return seconds;
}

}  // namespace

std::optional<std::string> TakeoutTitle(std::string_view json) {
    if (json.size() > kTakeoutJsonReadBudget) return std::nullopt;
    const nlohmann::json document =
        nlohmann::json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
    // A failed parse ends here too, since a discarded value is not an object.
    if (!document.is_object()) return std::nullopt;
    const auto title = document.find("title");
    if (title == document.end() || !title->is_string()) return std::nullopt;
    return title->get<std::string>();
}

OrError<FileTime> TakeoutTakenTime(std::string_view json) {
    const auto malformed = OrError<FileTime>::Failed(Error::Of(Error::Kind::Malformed));
    if (json.size() > kTakeoutJsonReadBudget) return malformed;
    // Parsed without exceptions: bytes that are no JSON give a discarded value.
    const nlohmann::json document =
        nlohmann::json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return malformed;
    const auto taken = document.find("photoTakenTime");
    if (taken == document.end() || !taken->is_object()) return {};
    const auto timestamp = taken->find("timestamp");
    if (timestamp == taken->end()) return {};
    if (const std::optional<std::int64_t> seconds = SecondsOf(*timestamp))
        return OrError<FileTime>::Of(FileTime{*seconds});
    return {};
}

}  // namespace tolvane
