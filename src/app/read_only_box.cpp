#include "app/read_only_box.h"

#include <QEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <optional>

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

void ReadOnlyBox::ShowWholeLines() {
    m_wholeLines = true;
    connect(document(), &QTextDocument::contentsChanged, this, &ReadOnlyBox::FitMarginToLines);
    FitMarginToLines();
}

void ReadOnlyBox::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    if (m_wholeLines) FitMarginToLines();
}

// The step from one line to the next is taken from the layout itself, which
// rounds it at some scales; a text of one line leaves the margin as it is.
void ReadOnlyBox::FitMarginToLines() {
    std::optional<qreal> first;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const qreal top = layout->position().y() + layout->lineAt(i).y();
            if (!first) {
                first = top;
                continue;
            }
            const qreal step = top - *first;
            const qreal height = viewport()->height();
            if (step > 0 && height >= step)
                document()->setDocumentMargin(std::fmod(height, step) / 2);
            return;
        }
    }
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
