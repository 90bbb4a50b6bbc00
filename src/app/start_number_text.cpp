#include "app/start_number_text.h"

#include "run/settings/start_number.h"

namespace tolvane::app {

std::string StartNumberText(const QString& typed) { return StartNumberAscii(typed.toStdString()); }

bool HoldsDigit(const QString& typed) { return StartNumberHoldsDigit(typed.toStdString()); }

}  // namespace tolvane::app
