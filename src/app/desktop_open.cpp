/*
 * Sends open requests to one process-wide replaceable opener, or to QDesktopServices while none is
 * set.
 */
#include "app/desktop_open.h"

#include <QDesktopServices>

namespace tolvane::app {

namespace {

DesktopOpen::Opener& CurrentOpener() {
    // Starts empty, so Open falls through to the desktop.
    static DesktopOpen::Opener opener;
    return opener;
}

}  // namespace

bool DesktopOpen::Open(const QUrl& url) {
    if (CurrentOpener()) {
        return CurrentOpener()(url);
    }
    return QDesktopServices::openUrl(url);
}

void DesktopOpen::SetOpener(Opener opener) { CurrentOpener() = std::move(opener); }

}  // namespace tolvane::app
