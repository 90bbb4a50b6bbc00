#include "app/options_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_texts.h"
#include "app/control_ids.h"
#include "app/message_box.h"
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
        if (group == OptionGroup::ShotTime) AddClockShift(*rows, options.clockShift);
    }
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Texted(kOkCaption));
    buttons->button(QDialogButtonBox::Cancel)->setText(Texted(kCancelButton));
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionsDlg::AcceptIfSound);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Its size follows its choices.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void COptionsDlg::AddClockShift(QVBoxLayout& rows, const std::string& shift) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(Texted(kClockShiftLabel), this);
    auto* field = new QLineEdit(QString::fromStdString(shift), this);
    field->setObjectName(QStringLiteral("ctl%1").arg(IDC_OPT_CLOCK_SHIFT));
    field->setProperty("controlId", IDC_OPT_CLOCK_SHIFT);
    field->setPlaceholderText(Texted(kClockShiftHint));
    field->setAccessibleName(Texted(kClockShiftLabel));
    label->setBuddy(field);
    row->addWidget(label);
    row->addWidget(field, 1);
    rows.addLayout(row);
}

void COptionsDlg::AcceptIfSound() {
    const std::string shift = Options().clockShift;
    if (!shift.empty() && !ParseClockShift(shift)) {
        MessageBox::Show(this, Texted(kClockShiftProblem));
        return;
    }
    accept();
}

WindowOptions COptionsDlg::Options() const {
    WindowOptions options = m_shown;
    for (const CheckChoice& choice : CheckChoices()) {
        if (const auto* check = qobject_cast<const QCheckBox*>(Control(choice.id)))
            options.*choice.field = check->isChecked();
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(Control(IDC_OPT_CLOCK_SHIFT)))
        options.clockShift = field->text().trimmed().toStdString();
    return options;
}

QWidget* COptionsDlg::Control(int id) const {
    return findChild<QWidget*>(QStringLiteral("ctl%1").arg(id));
}

}  // namespace tolvane::app
