#include <QLabel>
#include <QtTest>

#include "app/about_dlg.h"

using namespace tolvane::app;

class AboutDlgTest : public QObject {
    Q_OBJECT

private slots:
    // The box names the version the project is built as, the one that
    // tolvane-cli --version and the package show.
    void showsTheProjectVersion() {
        CAboutDlg about(nullptr);
        QStringList texts;
        for (const QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
        QVERIFY2(texts.contains(QStringLiteral("Tolvane " TOLVANE_VERSION " 版")),
                 qPrintable(texts.join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(AboutDlgTest)
#include "about_dlg_test.moc"
