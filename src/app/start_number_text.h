#pragma once

#include <QString>
#include <string>

namespace tolvane::app {

// The start number as typed, with the full-width digits, signs and spaces
// that a Chinese input method types read as their ASCII forms; every other
// character stays, for the run's own reading of the text.
std::string StartNumberText(const QString& typed);

// A clock shift as typed, trimmed, with the full-width digits, signs,
// spaces and colons before its "@" (also full-width) read as their ASCII
// forms; the camera's model after it stays as typed.
QString ClockShiftText(const QString& typed);

// Whether the text holds a digit at all, of either width.
bool HoldsDigit(const QString& typed);

}  // namespace tolvane::app
