#pragma once

#include <string>
#include <string_view>

#include "platform/file_ops.h"

namespace tolvane {

// Whether this process could make an entry called name in folder: Failed
// with ENAMETOOLONG for a name longer than the folder's file system allows,
// or with the error of the folder's access check (write and search, with the
// effective ids, so that for root a read-only mount counts and mode bits do
// not), else Done. Changes nothing. Both calls here take paths of any length
// (see Locate).
ActResult CheckCanCreate(const std::string& folder, std::string_view name);

// True when both paths name one existing folder (same device and inode), so
// also for "src", "src/", "src/." and a link to it.
bool IsSameFolder(const std::string& first, const std::string& second);

}  // namespace tolvane
