#pragma once

#include <QDialog>

namespace tolvane::app {

// The About box: the icon, the name and version, and the notice of ownership
// and terms of use.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent);
};

}  // namespace tolvane::app
