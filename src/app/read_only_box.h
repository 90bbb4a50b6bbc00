#pragma once

#include <QTextEdit>

namespace tolvane::app {

// A read-only box of the main dialog: it centres each line and shows no
// scroll bars; its text can be selected and scrolled from the keyboard, and
// with the focus it shows the text cursor, as a box that can be typed in
// does. Its frame is drawn whole at any scale, and while the box has the
// focus, twice as thick in the highlight colour.
class ReadOnlyBox : public QTextEdit {
    Q_OBJECT

public:
    explicit ReadOnlyBox(QWidget* parent);

    // For a box whose text may run past its height: the margin above and
    // below the text is what the box's height leaves over whole lines, so
    // that no line shows cut off, scrolled or not.
    void ShowWholeLines();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void FitMarginToLines();

private:
    bool m_wholeLines = false;
};

}  // namespace tolvane::app
