#pragma once

#include <QString>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "run/texts/run_texts.h"

namespace tolvane::app {

// A text of the window, as written.
inline QString Texted(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A text of the run as the window shows it.
inline QString FromRun(std::string_view text) {
    return QString::fromStdString(WithPlainLineBreaks(text));
}

// A path or a number from the run or a journal, exactly as it came.
inline QString Exact(const std::string& text) { return QString::fromStdString(text); }

// A count of files as a progress bar's value.
inline int BarValue(std::uint32_t value) {
    return static_cast<int>(std::min<std::uint32_t>(value, INT_MAX));
}

}  // namespace tolvane::app
