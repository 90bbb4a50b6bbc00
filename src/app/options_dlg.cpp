/*
 * Builds the options dialog from the table of choices and reads the choices back out of its
 * controls. The constructor makes a box per group and a check box per choice, and adds the fields
 * that are not plain check boxes along the way. Every such control is named "ctl" plus its number,
 * and Control finds it by that name, both while building and in Options. OK passes through
 * AcceptIfSound, which reads the controls by Options before it lets the dialog close.
 */
#include "app/options_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/app_texts.h"
#include "app/control_ids.h"
#include "app/message_box.h"
#include "app/run_texts_shown.h"
#include "app/start_number_text.h"

namespace tolvane::app {

COptionsDlg::COptionsDlg(const WindowOptions& options, QWidget* parent, bool copying)
    : QDialog(parent), m_shown(options) {
    setWindowTitle(Texted(kOptionsCaption));
    auto* layout = new QVBoxLayout(this);
    for (const OptionGroup group : kOptionGroups) {
        // Both stay null until the group's first choice turns up, so a group without choices
        // leaves no empty box behind.
        QVBoxLayout* rows = nullptr;
        QGroupBox* box = nullptr;
        for (const CheckChoice& choice : CheckChoices()) {
            if (choice.group != group) continue;
            if (!rows) {
                box = new QGroupBox(Texted(OptionGroupTitle(group)), this);
                rows = new QVBoxLayout(box);
                layout->addWidget(box);
            }
            auto* check = new QCheckBox(Texted(choice.text), this);
            check->setObjectName(QStringLiteral("ctl%1").arg(choice.id));
            check->setProperty("controlId", choice.id);
            // The choice holds a pointer to its member of WindowOptions; Options writes back
            // through the same pointer.
            check->setChecked(options.*choice.field);
            rows->addWidget(check);
            // Called inside the loop so that the row lands right under its check box, and only
            // after that box is named and laid out, since AddDateFolders looks it up by number.
            if (choice.id == IDC_OPT_DATE_FOLDERS) AddDateFolders(*rows, options);
        }
        if (group == OptionGroup::ShotTime) AddClockShift(*rows, options.clockShift);
        // Comes after the group's rows, because only controls that already exist are greyed.
        if (group == OptionGroup::Copying && box && !copying) NoteCopyingOnly(*box, *rows);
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
    // The hint is longer than the field is wide: it is shown whole under it,
    // and said with the field.
    auto* hint = new QLabel(Texted(kClockShiftHint), this);
    hint->setObjectName(QStringLiteral("clockShiftHint"));
    hint->setWordWrap(true);
    hint->setTextFormat(Qt::PlainText);
    // The grey is the palette's own placeholder colour, so the hint suits the theme without being
    // disabled.
    QPalette greyed = hint->palette();
    greyed.setColor(QPalette::WindowText, greyed.color(QPalette::PlaceholderText));
    hint->setPalette(greyed);
    field->setAccessibleDescription(hint->text());
    rows.addWidget(hint);
}

void COptionsDlg::AddDateFolders(QVBoxLayout& rows, const WindowOptions& options) {
    auto* row = new QHBoxLayout;
    auto* pattern = new QComboBox(this);
    pattern->setObjectName(QStringLiteral("ctl%1").arg(IDC_OPT_FOLDER_PATTERN));
    pattern->setProperty("controlId", IDC_OPT_FOLDER_PATTERN);
    pattern->setAccessibleName(Texted(kDateFoldersChoice));
    for (const std::string_view preset : kDateFolderPresets) pattern->addItem(Texted(preset));
    // The presets must be in the list by now: a box that cannot be edited selects the matching
    // entry, and stays on the first one when none matches.
    pattern->setCurrentText(QString::fromStdString(options.folderPattern));
    auto* patternLabel = new QLabel(Texted(kFolderPatternLabel), this);
    patternLabel->setBuddy(pattern);
    auto* label = new QLabel(Texted(kDayBeginsLabel), this);
    auto* hour = new QSpinBox(this);
    hour->setObjectName(QStringLiteral("ctl%1").arg(IDC_OPT_DAY_BEGINS));
    hour->setProperty("controlId", IDC_OPT_DAY_BEGINS);
    // An hour outside this range is clamped when it is set below: 30 would show as 23.
    hour->setRange(0, 23);
    hour->setSuffix(Texted(kDayBeginsSuffix));
    hour->setValue(options.dayBegins);
    hour->setAccessibleName(Texted(kDayBeginsLabel));
    label->setBuddy(hour);
    // The pattern and the hour matter only with date folders.
    if (auto* check = qobject_cast<QCheckBox*>(Control(IDC_OPT_DATE_FOLDERS))) {
        // The pointers are captured by value, as the connection outlives this call.
        const auto follow = [pattern, patternLabel, label, hour](bool on) {
            patternLabel->setEnabled(on);
            pattern->setEnabled(on);
            label->setEnabled(on);
            hour->setEnabled(on);
        };
        // The toggled signal comes only with a change, so the opening state has to be applied by
        // hand.
        follow(check->isChecked());
        connect(check, &QCheckBox::toggled, this, follow);
    }
    row->addSpacing(20);
    row->addWidget(patternLabel);
    row->addWidget(pattern, 1);
    row->addWidget(label);
    row->addWidget(hour);
    rows.addLayout(row);
}

void COptionsDlg::NoteCopyingOnly(QGroupBox& group, QVBoxLayout& rows) {
    // The controls are greyed one by one rather than through the group, which would grey the note
    // as well. The note is made afterwards and so stays enabled. Greyed controls keep their
    // values, and Options still reads them.
    for (QWidget* control : group.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        control->setEnabled(false);
    auto* note = new QLabel(Texted(kCopyingOnlyNote), &group);
    note->setObjectName(QStringLiteral("copyingOnlyNote"));
    rows.addWidget(note);
    group.setAccessibleDescription(note->text());
}

// An empty shift passes without being parsed. One that cannot be parsed brings up a message, and
// the dialog stays open with the typed text still in its field.
void COptionsDlg::AcceptIfSound() {
    const std::string shift = Options().clockShift;
    if (!shift.empty() && !ParseCameraClockShift(shift)) {
        MessageBox::Show(this, Texted(kClockShiftProblem));
        return;
    }
    accept();
}

// Starts from the options the dialog was given, so a field with no control here comes back
// unchanged. Each control found then overwrites its own field; a missing one is skipped. The shift
// goes through ClockShiftText here, so the text AcceptIfSound checks is the same text the caller
// receives.
WindowOptions COptionsDlg::Options() const {
    WindowOptions options = m_shown;
    for (const CheckChoice& choice : CheckChoices()) {
        if (const auto* check = qobject_cast<const QCheckBox*>(Control(choice.id)))
            options.*choice.field = check->isChecked();
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(Control(IDC_OPT_CLOCK_SHIFT)))
        options.clockShift = ClockShiftText(field->text()).toStdString();
    if (const auto* pattern = qobject_cast<const QComboBox*>(Control(IDC_OPT_FOLDER_PATTERN)))
        options.folderPattern = pattern->currentText().toStdString();
    if (const auto* hour = qobject_cast<const QSpinBox*>(Control(IDC_OPT_DAY_BEGINS)))
        options.dayBegins = hour->value();
    return options;
}

// The search goes through all levels of children, which it must, as the layouts make the controls
// children of their group boxes and not of the dialog.
QWidget* COptionsDlg::Control(int id) const {
    return findChild<QWidget*>(QStringLiteral("ctl%1").arg(id));
}

}  // namespace tolvane::app
