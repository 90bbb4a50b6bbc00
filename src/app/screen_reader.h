#pragma once

#include <optional>

namespace tolvane::app {

// Whether a screen reader listens to the program. A test says so itself, as
// no screen reader runs where it does.
class ScreenReader {
public:
    static bool Listening();
    // Nothing asks the system again.
    static void SetListening(std::optional<bool> listening);
};

}  // namespace tolvane::app
