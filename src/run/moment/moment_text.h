#pragma once

#include <optional>
#include <string>

#include "platform/file_time.h"
#include "platform/moment.h"

namespace tolvane {

// A file's last-write time as the local clock showed it; nothing when the
// file cannot be examined.
std::optional<Moment> LastWriteMoment(const std::string& path);
// The same from a last-write time already known.
std::optional<Moment> LastWriteMoment(FileTime lastWrite);

}  // namespace tolvane
