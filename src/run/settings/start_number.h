#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// The start number as typed (UTF-8), with the full-width digits, signs and
// spaces that a Chinese input method types read as their ASCII forms; every
// other character stays, for ParseStartNumber's reading of the text.
std::string StartNumberAscii(std::string_view typed);

// Whether a typed start number holds a digit at all, of either width.
bool StartNumberHoldsDigit(std::string_view typed);

}  // namespace tolvane
