#pragma once

#include <QDialog>
#include <QVBoxLayout>
#include <string>

class QGroupBox;

#include "app/window_options.h"

namespace tolvane::app {

// The "选项…" dialog: the choices beyond the naming itself, by group. A
// group shows once it holds a choice. OK keeps the choices shown; Cancel
// leaves them as they were. Without copying (no save folder chosen) the
// copying choices are shown greyed, with a note that they apply only then.
class COptionsDlg : public QDialog {
    Q_OBJECT

public:
    COptionsDlg(const WindowOptions& options, QWidget* parent = nullptr, bool copying = true);

    // The choices as the dialog shows them.
    WindowOptions Options() const;
    // The control with the given number, or nullptr.
    QWidget* Control(int id) const;

private:
    // The clock shift's field, under the shot time's choices.
    void AddClockShift(QVBoxLayout& rows, const std::string& shift);
    // The date folders' pattern and the hour a day begins at, beside their choice.
    void AddDateFolders(QVBoxLayout& rows, const WindowOptions& options);
    // Greys the copying group's choices and says under them when they apply.
    void NoteCopyingOnly(QGroupBox& group, QVBoxLayout& rows);
    // OK: keeps the choices, unless the clock shift cannot be read.
    void AcceptIfSound();

    WindowOptions m_shown;
};

}  // namespace tolvane::app
