#pragma once

#include <QString>
#include <algorithm>
#include <climits>
#include <cstddef>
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

// The lines that tell what a collection left out, each after a line break:
// the folders it could not read, then the links it did not follow; a copy
// run's say they were not copied.
inline QString LeftOutLines(std::uint32_t links, std::size_t unreadableFolders, bool copy = false) {
    QString lines;
    if (unreadableFolders > 0)
        lines += QLatin1Char('\n') + FromRun(FormatUnreadableFolders(unreadableFolders, copy));
    if (links > 0) lines += QLatin1Char('\n') + FromRun(FormatLinksLeftOut(links, copy));
    return lines;
}

// A count of files as a progress bar's value.
inline int BarValue(std::uint32_t value) {
    return static_cast<int>(std::min<std::uint32_t>(value, INT_MAX));
}

}  // namespace tolvane::app
