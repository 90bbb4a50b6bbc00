/*
 * Shows a message box, or hands back a queued answer in its place. Show looks at the queue first
 * and builds a real box only when that is empty, so each queued answer serves one call. The queue
 * and the record of answered boxes are shared by all callers and last until ClearAnswers empties
 * them.
 */
#include "app/message_box.h"

#include <QAbstractButton>
#include <deque>
#include <utility>

#include "app/app_texts.h"

namespace tolvane::app {

namespace {

std::deque<QMessageBox::StandardButton>& QueuedAnswers() {
    static std::deque<QMessageBox::StandardButton> answers;
    return answers;
}

// A detail of more lines than this goes into the box's scrolling details
// area, so that a long list does not grow the box past the screen.
constexpr qsizetype kShownDetailLines = 12;

std::vector<ShownBox>& AnsweredBoxes() {
    static std::vector<ShownBox> boxes;
    return boxes;
}

}  // namespace

QMessageBox::StandardButton MessageBox::Show(QWidget* owner, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             const std::optional<QString>& caption,
                                             const QString& detail,
                                             QMessageBox::StandardButton defaultButton) {
    const QString title = caption.value_or(QString::fromUtf8(kDialogCaption));
    if (!QueuedAnswers().empty()) {
        // Copied out first, as pop_front destroys the element.
        const QMessageBox::StandardButton answer = QueuedAnswers().front();
        QueuedAnswers().pop_front();
        AnsweredBoxes().push_back({text, title, detail});
        return answer;
    }
    QMessageBox box(QMessageBox::NoIcon, title, text, buttons, owner);
    for (const auto& [button, caption] :
         {std::pair{QMessageBox::Ok, "确定"}, std::pair{QMessageBox::Cancel, "取消"},
          std::pair{QMessageBox::Yes, "是"}, std::pair{QMessageBox::No, "否"}}) {
        // A button the caller did not ask for is null here and is passed over.
        if (QAbstractButton* shown = box.button(button)) {
            shown->setText(QString::fromUtf8(caption));
        }
    }
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    // This counts line breaks, not lines: 12 lines have 11 breaks and still go under the text,
    // while 13 lines have 12 and go behind the details button.
    if (detail.count(QLatin1Char('\n')) >= kShownDetailLines) {
        box.setDetailedText(detail);
    } else if (!detail.isEmpty()) {
        box.setInformativeText(detail);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::SetNextAnswer(QMessageBox::StandardButton answer) {
    QueuedAnswers().push_back(answer);
}

const std::vector<ShownBox>& MessageBox::Answered() { return AnsweredBoxes(); }

void MessageBox::ClearAnswers() {
    QueuedAnswers().clear();
    AnsweredBoxes().clear();
}

}  // namespace tolvane::app
