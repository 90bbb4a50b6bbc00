#pragma once

#include <QApplication>
#include <QString>

namespace tolvane::app {

// The application: runs the main dialog and ends when the dialog ends. Qt's
// own texts follow the desktop's language.
class CRenameApp : public QApplication {
    Q_OBJECT

public:
    CRenameApp(int& argc, char** argv);

    // Runs the main dialog modally; always false, as nothing follows it.
    bool InitInstance();

    // Opens the help page named after the executable in the desktop's viewer,
    // or tells the user that it could not be opened.
    static void OnHelp(QWidget* owner);
    // The help page's path, empty when none is installed: beside the
    // executable, then in the installation's data folder.
    static QString HelpFilePath();
};

}  // namespace tolvane::app
