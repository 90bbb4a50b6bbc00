#include "app/options_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_texts.h"
#include "app/run_texts_shown.h"

namespace tolvane::app {

COptionsDlg::COptionsDlg(const WindowOptions& options, QWidget* parent)
    : QDialog(parent), m_shown(options) {
    setWindowTitle(Texted(kOptionsCaption));
    auto* layout = new QVBoxLayout(this);
    for (const OptionGroup group : kOptionGroups) {
        QVBoxLayout* rows = nullptr;
        for (const CheckChoice& choice : CheckChoices()) {
            if (choice.group != group) continue;
            if (!rows) {
                auto* box = new QGroupBox(Texted(OptionGroupTitle(group)), this);
                rows = new QVBoxLayout(box);
                layout->addWidget(box);
            }
            auto* check = new QCheckBox(Texted(choice.text), this);
            check->setObjectName(QStringLiteral("ctl%1").arg(choice.id));
            check->setProperty("controlId", choice.id);
            check->setChecked(options.*choice.field);
            rows->addWidget(check);
        }
    }
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Texted(kOkCaption));
    buttons->button(QDialogButtonBox::Cancel)->setText(Texted(kCancelButton));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Its size follows its choices.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

WindowOptions COptionsDlg::Options() const {
    WindowOptions options = m_shown;
    for (const CheckChoice& choice : CheckChoices()) {
        if (const auto* check = qobject_cast<const QCheckBox*>(Control(choice.id)))
            options.*choice.field = check->isChecked();
    }
    return options;
}

QWidget* COptionsDlg::Control(int id) const {
    return findChild<QWidget*>(QStringLiteral("ctl%1").arg(id));
}

}  // namespace tolvane::app
