/*
 * Sets up the application object, runs the main dialog and finds the help page. The constructor
 * installs the icon and Qt's Chinese texts, so both are in place before InitInstance builds the
 * dialog.
 */
#include "app/rename_app.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QUrl>

#include "app/app_texts.h"
#include "app/desktop_open.h"
#include "app/message_box.h"
#include "app/qt_translations.h"
#include "app/rename_dlg.h"

namespace tolvane::app {

CRenameApp::CRenameApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationVersion(QStringLiteral(TOLVANE_VERSION));
    setWindowIcon(QIcon(QStringLiteral(":/tolvane.png")));
    InstallChineseQtTranslations(*this);
}

bool CRenameApp::InitInstance() {
    CRenameDlg dialog;
    dialog.exec();
    return false;
}

QString CRenameApp::HelpFilePath() {
    // Only the last suffix is cut: an executable named app.1.exe looks for app.1.html.
    const QString name =
        QFileInfo(applicationFilePath()).completeBaseName() + QStringLiteral(".html");
    const QDir programDir(applicationDirPath());
    const QString candidates[] = {
        programDir.filePath(name),
        programDir.filePath(QStringLiteral("../share/tolvane/") + name),
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            // The canonical form resolves symbolic links and the ".." of the second candidate.
            return QFileInfo(candidate).canonicalFilePath();
        }
    }
    return QString();
}

void CRenameApp::OnHelp(QWidget* owner) {
    const QString page = HelpFilePath();
    // The empty path is tested first, so Open is only tried with a page that was found.
    if (page.isEmpty() || !DesktopOpen::Open(QUrl::fromLocalFile(page))) {
        MessageBox::Show(owner, QString::fromUtf8(kHelpFailedText));
    }
}

}  // namespace tolvane::app
