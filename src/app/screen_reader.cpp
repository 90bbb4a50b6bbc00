/*
 * Tells whether a screen reader is active, asking Qt on each call unless an answer has been set.
 */
#include "app/screen_reader.h"

#include <QAccessible>

namespace tolvane::app {

namespace {

std::optional<bool>& Told() {
    static std::optional<bool> told;
    return told;
}

}  // namespace

bool ScreenReader::Listening() { return Told().value_or(QAccessible::isActive()); }

void ScreenReader::SetListening(std::optional<bool> listening) { Told() = listening; }

}  // namespace tolvane::app
