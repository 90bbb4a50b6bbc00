#pragma once

#include <QString>
#include <string>

namespace tolvane::app {

// The start number as typed, with the full-width digits, signs and spaces
// that a Chinese input method types read as their ASCII forms; every other
// character stays, for the run's own reading of the text.
std::string StartNumberText(const QString& typed);

// Whether the text holds a digit at all, of either width.
bool HoldsDigit(const QString& typed);

}  // namespace tolvane::app
