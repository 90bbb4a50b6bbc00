#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTranslator>
#include <QtTest>
#include <memory>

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

    // The window's own loading gives Qt's Chinese texts under any locale;
    // this test runs under LANG=C.
    void windowGetsChineseUnderAnyLocale() {
        QCOMPARE(QLocale::system().language(), QLocale::C);
        QVERIFY(InstallChineseQtTranslations(*QCoreApplication::instance()));
        QLineEdit edit;
        edit.setText(QStringLiteral("x"));
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList items;  // each without its shortcut
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) items << action->text().section(QLatin1Char('\t'), 0, 0);
        }
        QVERIFY2(items.contains(QStringLiteral("撤消(&U)")), qPrintable(items.join('|')));
        QVERIFY(items.contains(QStringLiteral("全选")));
        QMessageBox box;
        box.setDetailedText(QStringLiteral("detail"));
        QStringList buttons;
        for (const QAbstractButton* button : box.findChildren<QAbstractButton*>()) {
            buttons << button->text();
        }
        QVERIFY2(buttons.contains(QStringLiteral("显示详情...")), qPrintable(buttons.join(' ')));
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
