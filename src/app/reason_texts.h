#pragma once

#include <QString>
#include <string>

#include "platform/error.h"

namespace tolvane::app {

// Why something failed, as the window says it: the common system reasons in
// Chinese, every other one in the system's own text.
QString ReasonText(int error);
QString ReasonText(const Error& error);

// The same after "path: ", or alone when there is no path.
QString ReasonText(const std::string& path, const Error& error);

}  // namespace tolvane::app
