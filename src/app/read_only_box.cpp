#include "app/read_only_box.h"

#include <QEvent>
#include <QPainter>

namespace tolvane::app {

namespace {

// The band around the text that the frame is drawn in, in pixels.
constexpr int kFrameBand = 2;

}  // namespace

ReadOnlyBox::ReadOnlyBox(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(2);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    document()->setDefaultTextOption(option);
    // The frame style only sets the band; the box draws its frame itself.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(kFrameBand);
}

// The style's frame is a line at the last pixel of each side, which a
// fractional scale (1.5) can put outside the pixels the box covers or under
// its text area: the right and bottom lines are lost. Bands of whole pixels
// inside the box's rectangle always cover at least one.
bool ReadOnlyBox::event(QEvent* event) {
    if (event->type() != QEvent::Paint) return QTextEdit::event(event);
    QPainter painter(this);
    const QRectF whole(rect());
    painter.fillRect(whole, palette().color(QPalette::Base));
    const bool focused = hasFocus();
    const QColor color = focused ? palette().color(QPalette::Highlight)
                                 : palette().color(QPalette::Window).darker(140);
    const qreal line = focused ? kFrameBand : 1;
    painter.fillRect(QRectF(0, 0, whole.width(), line), color);
    painter.fillRect(QRectF(0, whole.height() - line, whole.width(), line), color);
    painter.fillRect(QRectF(0, 0, line, whole.height()), color);
    painter.fillRect(QRectF(whole.width() - line, 0, line, whole.height()), color);
    return true;
}

void ReadOnlyBox::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    update();
}

void ReadOnlyBox::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    update();
}

}  // namespace tolvane::app
