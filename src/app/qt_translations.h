#pragma once

#include <QCoreApplication>
#include <QLocale>

namespace tolvane::app {

// Loads Qt's own translations (standard buttons, the edit boxes' context
// menus) for the locale into the application; false when none is installed
// for it, and Qt's texts stay in English.
bool InstallQtTranslations(QCoreApplication& app, const QLocale& locale);

// Loads Qt's Chinese texts, whatever the locale, so that the window, which is
// Chinese, speaks one language; false when they are not installed.
bool InstallChineseQtTranslations(QCoreApplication& app);

}  // namespace tolvane::app
