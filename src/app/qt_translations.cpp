/*
 * Loads the qtbase catalogue from Qt's own translations folder and installs it in the application,
 * whose child the translator is; the Chinese variant only fixes the locale.
 */
#include "app/qt_translations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace tolvane::app {

bool InstallQtTranslations(QCoreApplication& app, const QLocale& locale) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Otherwise the unused translator would live as long as app.
        delete translator;
        return false;
    }
    return true;
}

bool InstallChineseQtTranslations(QCoreApplication& app) {
    return InstallQtTranslations(app, QLocale(QLocale::Chinese, QLocale::China));
}

}  // namespace tolvane::app
