#pragma once

#include <QMessageBox>
#include <QString>
#include <optional>
#include <vector>

namespace tolvane::app {

// What a box showed, or would have shown when its answer was queued.
struct ShownBox {
    QString text;
    QString caption;
    QString detail;
};

// Every message box of the window goes through here, on the interface thread.
// A queued answer makes the next box return it at once without showing
// anything; that box is recorded, so that a test can drive the real window.
class MessageBox {
public:
    // Shows text modally over owner and returns the button pressed. Without a
    // caption the box carries the window's caption; detail, when given,
    // appears under the text, or behind the box's details button when it is
    // a long list. Enter presses defaultButton when it is given.
    static QMessageBox::StandardButton Show(
        QWidget* owner, const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        const std::optional<QString>& caption = std::nullopt, const QString& detail = {},
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    static void SetNextAnswer(QMessageBox::StandardButton answer);
    // The boxes answered from the queue, oldest first.
    static const std::vector<ShownBox>& Answered();
    // Empties both the queue and the record.
    static void ClearAnswers();
};

}  // namespace tolvane::app
