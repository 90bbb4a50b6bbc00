#pragma once

#include <string>

namespace tolvane {

// A number written with at least minDigits digits, zeros in front.
std::string NumberText(unsigned long long value, int minDigits);

// The save folder without trailing slashes, so that names read folder/name.
std::string WithoutTrailingSlashes(const std::string& folder);

}  // namespace tolvane
