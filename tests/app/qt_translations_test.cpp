#include <QTranslator>
#include <QtTest>

#include "app/qt_translations.h"

using namespace tolvane::app;

class QtTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    // Each case starts from Qt's English texts.
    void init() { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>()); }

    // Qt's own texts (a standard button, the edit boxes' context menu) follow
    // the locale when its translation is installed, and stay English when
    // none is.
    void qtTextsFollowLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("undo");
        QTest::newRow("Chinese") << "zh_CN" << true << "取消"
                                 << "撤消(&U)";
        QTest::newRow("no translation") << "tlh" << false << "Cancel"
                                        << "&Undo";
    }

    void qtTextsFollowLocale() {
        QFETCH(QString, locale);
        QFETCH(bool, installed);
        QFETCH(QString, cancel);
        QFETCH(QString, undo);
        QCOMPARE(InstallQtTranslations(*QCoreApplication::instance(), QLocale(locale)), installed);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), undo);
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
