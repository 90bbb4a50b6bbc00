#pragma once

#include <QUrl>
#include <functional>

namespace tolvane::app {

// Hands a file or folder to the desktop's viewer for its kind. A test puts
// its own opener in place so that nothing is opened.
class DesktopOpen {
public:
    using Opener = std::function<bool(const QUrl&)>;

    // True when the desktop took the request.
    static bool Open(const QUrl& url);
    // An empty opener puts the desktop's own back.
    static void SetOpener(Opener opener);
};

}  // namespace tolvane::app
