#pragma once

#include <QString>
#include <string_view>

namespace tolvane::app {

// Why something failed, as the window says it: the common system reasons in
// Chinese, every other one in the system's own text.
QString ReasonText(int error);

// A reason the run hands over as text: the system's text of a common errno,
// alone or at the end after "path: ", is said in Chinese; any other text is
// kept as it came.
QString ReasonText(std::string_view reason);

}  // namespace tolvane::app
