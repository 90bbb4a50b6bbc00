#pragma once

#include <string>

namespace tolvane {

// The save folder without trailing slashes, so that names read folder/name.
std::string WithoutTrailingSlashes(const std::string& folder);

}  // namespace tolvane
