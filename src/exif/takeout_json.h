#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/file_time.h"

namespace tolvane {

// The most bytes a Google Takeout JSON may have; such a file is a few hundred
// bytes, so a larger one is taken for something else.
inline constexpr std::size_t kTakeoutJsonReadBudget = 64 * 1024;

// The instant a Google Takeout JSON (the bytes of the file that an export
// puts beside a photo or video) says its picture was taken: its
// photoTakenTime.timestamp, seconds since 1970 in UTC, written as a string of
// decimal digits (a JSON integer is taken too). Never its creationTime,
// which is the upload's. No value when it has no such timestamp or one that
// is 0, negative or past the year 9999; Error::Kind::Malformed when the bytes
// are no JSON object or pass the budget.
OrError<FileTime> TakeoutTakenTime(std::string_view json);

// The "title" of a Google Takeout JSON: the full name of the photo or video
// it belongs to. Nothing when the bytes are no JSON object within the
// budget, or hold no title text.
std::optional<std::string> TakeoutTitle(std::string_view json);

}  // namespace tolvane
