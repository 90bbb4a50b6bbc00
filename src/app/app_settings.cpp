/*
 * Builds a new per-user QSettings object in the platform's native format each call.
 */
#include "app/app_settings.h"

namespace tolvane::app {

QSettings AppSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tolvane"),
                     QStringLiteral("tolvane"));
}

}  // namespace tolvane::app
