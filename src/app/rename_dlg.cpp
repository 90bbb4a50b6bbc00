#include "app/rename_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QTextEdit>
#include <iterator>

#include "app/about_dlg.h"
#include "app/app_settings.h"
#include "app/app_texts.h"
#include "app/control_ids.h"
#include "app/dialog_units.h"
#include "app/folder_browser.h"
#include "app/options_dlg.h"
#include "app/read_only_box.h"
#include "app/rename_app.h"
#include "app/run_texts_shown.h"
#include "app/start_number_text.h"
#include "run/texts/run_texts.h"

namespace tolvane::app {

namespace {

const QKeySequence kPreviewShortcut(Qt::CTRL | Qt::Key_P);
const QKeySequence kUndoShortcut(Qt::CTRL | Qt::Key_Z);

enum class Kind { Label, ReadOnlyBox, Button, GroupBox, LineEdit, Progress, CheckBox, Radio };

// One control of the main dialog; positions and sizes in dialog units.
struct ControlTemplate {
    int id;
    Kind kind;
    const char* text;
    int x, y, cx, cy;
};

// The controls in tab order. The four radio buttons, in this order, are the
// naming modes 1 to 4.
constexpr ControlTemplate kControls[] = {
    {IDC_STATIC, Kind::Label, "选择目录：", 10, 24, 44, 9},
    {IDC_SOURCE_DIR, Kind::ReadOnlyBox, "", 56, 20, 244, 18},
    {IDC_SELECT_SOURCE, Kind::Button, "选择目录", 304, 15, 50, 27},
    {IDC_STATIC, Kind::Label, "保存目录：", 10, 51, 44, 11},
    {IDC_SAVE_DIR, Kind::ReadOnlyBox, "", 56, 49, 244, 18},
    {IDC_SELECT_SAVE, Kind::Button, "保存目录", 304, 44, 50, 27},
    {IDC_STATIC, Kind::GroupBox,
     "选择要重命名相片的目录：（如果没有选择保存目录，那么直接修改文件名）", 7, 7, 354, 72},
    {IDC_STATIC, Kind::GroupBox, "命名方式选择和命名操作：", 7, 79, 354, 52},
    {IDC_STATIC, Kind::GroupBox, "操作信息：", 7, 137, 354, 66},
    {IDC_START, Kind::Button, "开始重命名", 270, 105, 85, 23},
    {IDC_STATIC, Kind::Label, "前缀：", 15, 111, 27, 10},
    {IDC_PREFIX, Kind::LineEdit, "", 44, 109, 77, 17},
    {IDC_STATIC, Kind::Label, "开始序号：", 142, 112, 40, 10},
    {IDC_START_NO, Kind::LineEdit, "", 185, 109, 74, 17},
    {IDC_PROGRESS, Kind::Progress, "", 7, 188, 354, 15},
    {IDC_INFO, Kind::ReadOnlyBox, "", 13, 147, 340, 36},
    {IDC_RENAME_VIDEO, Kind::CheckBox, "是否重命名视频文件", 271, 91, 87, 12},
    {IDC_MODE_SHOT_TIME, Kind::Radio, "按拍摄时间", 12, 91, 55, 12},
    {IDC_MODE_PREFIX_TIME, Kind::Radio, "前缀+拍摄时间", 67, 91, 64, 12},
    {IDC_MODE_PREFIX_NO, Kind::Radio, "前缀+序号", 134, 91, 48, 12},
    {IDC_MODE_PREFIX_DATE_NO, Kind::Radio, "前缀+拍摄日期+序号", 184, 91, 87, 12},
    // Beyond the template, at the right of the information frame's title,
    // under the start button: the preview and the undo, as the window menu
    // names them, and the choices beyond the naming itself.
    {IDC_PREVIEW_BUTTON, Kind::Button, kPreviewMenuItem.data(), 156, 132, 56, 14},
    {IDC_UNDO_BUTTON, Kind::Button, kUndoMenuItem.data(), 214, 132, 88, 14},
    {IDC_OPTIONS, Kind::Button, "选项…", 304, 132, 50, 14},
};

constexpr int kDialogWidth = 368;
constexpr int kDialogHeight = 210;

// The gap between a check mark or radio dot and its text, as narrow as the
// layout was drawn for.
const QString kIndicatorSpacing = QStringLiteral("spacing: 3px;");

// A text a little wider than its box in the desktop's font widens the box
// rather than being cut; the layout leaves room for that on every line.
void WidenToText(QWidget* control) {
    if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control)) {
        control->ensurePolished();
        const int needed = control->sizeHint().width();
        if (needed > control->width()) {
            control->resize(needed, control->height());
        }
    }
}

QWidget* MakeControl(const ControlTemplate& tmpl, QWidget* parent) {
    const QString text = QString::fromUtf8(tmpl.text);
    switch (tmpl.kind) {
    case Kind::Label: {
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case Kind::ReadOnlyBox: return new ReadOnlyBox(parent);
    case Kind::Button: {
        auto* button = new QPushButton(text, parent);
        button->setAutoDefault(false);
        return button;
    }
    case Kind::GroupBox: return new QGroupBox(text, parent);
    case Kind::LineEdit: return new QLineEdit(parent);
    case Kind::Progress: {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        bar->setRange(0, 100);
        bar->setValue(0);
        return bar;
    }
    case Kind::CheckBox: {
        auto* check = new QCheckBox(text, parent);
        check->setStyleSheet(kIndicatorSpacing);
        return check;
    }
    case Kind::Radio: {
        auto* radio = new QRadioButton(text, parent);
        radio->setStyleSheet(kIndicatorSpacing);
        radio->setFocusPolicy(Qt::ClickFocus);
        return radio;
    }
    }
    return nullptr;
}

constexpr int kModeRadios[] = {IDC_MODE_SHOT_TIME, IDC_MODE_PREFIX_TIME, IDC_MODE_PREFIX_NO,
                               IDC_MODE_PREFIX_DATE_NO};

// The names a screen reader gives the controls: the prefix and start
// number boxes take theirs from the label before them, the others below.
struct ControlName {
    int id;
    const char* name;
};
constexpr ControlName kControlNames[] = {
    {IDC_INFO, "操作信息"},
    {IDC_PROGRESS, "重命名进度"},
    // The folder boxes and their buttons show alike texts; each is named
    // for what it is.
    {IDC_SOURCE_DIR, "源文件夹"},
    {IDC_SELECT_SOURCE, "选择源文件夹"},
    {IDC_SAVE_DIR, "保存文件夹"},
    {IDC_SELECT_SAVE, "选择保存文件夹"},
};

// A label's text as a name: without the colon that ends it on screen.
QString NameOfLabel(const QString& text) {
    QString name = text;
    if (name.endsWith(QChar(0xFF1A))) name.chop(1);
    return name;
}

// Shift+F10 and the Menu key ask for the window's menu from the keyboard.
bool AsksForMenu(const QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        return static_cast<const QContextMenuEvent*>(event)->reason() ==
               QContextMenuEvent::Keyboard;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

}  // namespace

CRenameDlg::CRenameDlg(QWidget* parent)
    : QDialog(parent), m_hIcon(QStringLiteral(":/tolvane.png")) {
    setWindowTitle(QString::fromUtf8(kDialogCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    CreateControls();
    OnInitDialog();
}

void CRenameDlg::CreateControls() {
    const DialogBaseUnits units = BaseUnitsOf(font());
    setFixedSize(DialogXToPixels(kDialogWidth, units), DialogYToPixels(kDialogHeight, units));

    auto* modes = new QButtonGroup(this);
    QWidget* previousTabStop = nullptr;
    QLabel* label = nullptr;  // the label just made, naming the box after it
    for (const ControlTemplate& tmpl : kControls) {
        QWidget* control = MakeControl(tmpl, this);
        // The window's menu opens from the keyboard wherever the focus is.
        control->installEventFilter(this);
        if (label && (tmpl.kind == Kind::ReadOnlyBox || tmpl.kind == Kind::LineEdit)) {
            label->setBuddy(control);
            control->setAccessibleName(NameOfLabel(label->text()));
        }
        label = qobject_cast<QLabel*>(control);
        control->setGeometry(DialogRectToPixels(tmpl.x, tmpl.y, tmpl.cx, tmpl.cy, units));
        WidenToText(control);
        control->setProperty("controlId", tmpl.id);
        if (tmpl.id != IDC_STATIC) {
            control->setObjectName(QStringLiteral("ctl%1").arg(tmpl.id));
        }
        if (tmpl.kind == Kind::GroupBox) {
            control->lower();  // a frame only: the controls inside stay on top
        }
        if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            modes->addButton(radio);
        }
        if (control->focusPolicy() & Qt::TabFocus) {
            if (previousTabStop) {
                setTabOrder(previousTabStop, control);
            }
            previousTabStop = control;
        }
    }

    for (const ControlName& named : kControlNames) {
        Control(named.id)->setAccessibleName(QString::fromUtf8(named.name));
    }
    // The information box can hold more lines than it shows, each whole.
    auto* info = qobject_cast<ReadOnlyBox*>(Control(IDC_INFO));
    info->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    info->ShowWholeLines();
    // A folder dropped on a folder box is chosen, as the picker chooses it.
    for (int id : {IDC_SOURCE_DIR, IDC_SAVE_DIR}) {
        auto* box = qobject_cast<QTextEdit*>(Control(id));
        box->setAcceptDrops(true);
        box->viewport()->setAcceptDrops(true);
        box->viewport()->installEventFilter(this);
    }
    // A start number without a digit starts at 0: a mark in the box says so
    // before the run.
    auto* startNo = qobject_cast<QLineEdit*>(Control(IDC_START_NO));
    QAction* noDigit = startNo->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                          QLineEdit::TrailingPosition);
    noDigit->setObjectName(QStringLiteral("noDigitHint"));
    noDigit->setToolTip(Texted(kNoDigitHint));
    const auto showHint = [startNo, noDigit](const QString& text) {
        const bool none = !HoldsDigit(text);
        noDigit->setVisible(none);
        startNo->setAccessibleDescription(none ? Texted(kNoDigitHint) : QString());
    };
    connect(startNo, &QLineEdit::textChanged, this, showHint);
    showHint(startNo->text());

    m_progress = qobject_cast<QProgressBar*>(Control(IDC_PROGRESS));
    connect(qobject_cast<QPushButton*>(Control(IDC_SELECT_SOURCE)), &QPushButton::clicked, this,
            &CRenameDlg::OnSelectSourceDir);
    connect(qobject_cast<QPushButton*>(Control(IDC_SELECT_SAVE)), &QPushButton::clicked, this,
            &CRenameDlg::OnSelectSaveDir);
    connect(qobject_cast<QPushButton*>(Control(IDC_START)), &QPushButton::clicked, this,
            &CRenameDlg::OnStartRename);
    connect(qobject_cast<QPushButton*>(Control(IDC_OPTIONS)), &QPushButton::clicked, this,
            &CRenameDlg::OnOptions);
    new QShortcut(kPreviewShortcut, this, this, &CRenameDlg::OnPreview);
    connect(qobject_cast<QPushButton*>(Control(IDC_PREVIEW_BUTTON)), &QPushButton::clicked, this,
            &CRenameDlg::OnPreview);
    Control(IDC_PREVIEW_BUTTON)->setToolTip(kPreviewShortcut.toString(QKeySequence::NativeText));
    // In the prefix and start number boxes Ctrl+Z undoes the typing.
    new QShortcut(kUndoShortcut, this, this, &CRenameDlg::OnUndoLastRun);
    connect(qobject_cast<QPushButton*>(Control(IDC_UNDO_BUTTON)), &QPushButton::clicked, this,
            &CRenameDlg::OnUndoLastRun);
    Control(IDC_UNDO_BUTTON)->setToolTip(kUndoShortcut.toString(QKeySequence::NativeText));
}

// The preview needs a source folder; neither it nor the undo starts while
// a worker runs.
void CRenameDlg::UpdateCommandButtons() {
    const bool idle = m_work == Work::None;
    Control(IDC_PREVIEW_BUTTON)->setEnabled(idle && !ControlText(IDC_SOURCE_DIR).isEmpty());
    Control(IDC_UNDO_BUTTON)->setEnabled(idle);
}

void CRenameDlg::OnInitDialog() {
    UpdateData(false);
    setWindowIcon(m_hIcon);

    m_strSaveDir.clear();
    m_strSourceDir.clear();
    m_strPrefix.clear();
    m_strStartNo = QStringLiteral("1");
    m_nModeIndex = 0;
    m_nSequence = 0;
    m_hCancelEvent.Reset();
    LoadSettings();

    UpdateData(false);
    Control(IDC_START)->setEnabled(!m_strSourceDir.isEmpty());
    UpdateCommandButtons();
    Control(IDC_SOURCE_DIR)->setFocus();
}

void CRenameDlg::LoadSettings() {
    const QSettings settings = AppSettings();
    // A folder that has gone since the last session is not offered again.
    const QString source = settings.value(kSourceDirKey).toString();
    if (!source.isEmpty() && QFileInfo(source).isDir()) {
        m_strSourceDir = source;
        m_sourceRemembered = true;
    }
    const int mode = settings.value(kModeKey, 1).toInt();
    m_nModeIndex = mode >= 1 && mode <= 4 ? mode - 1 : 0;
    m_strPrefix = settings.value(kPrefixKey, m_strPrefix).toString();
    m_strStartNo = settings.value(kStartNoKey, m_strStartNo).toString();
    m_bRenameVideo = settings.value(kRenameVideoKey, false).toBool();
    m_options = LoadOptions();
}

void CRenameDlg::SaveSettings() {
    UpdateData(true);
    QSettings settings = AppSettings();
    settings.setValue(kSourceDirKey, m_strSourceDir);
    settings.setValue(kModeKey, m_nModeIndex + 1);
    settings.setValue(kPrefixKey, m_strPrefix);
    settings.setValue(kStartNoKey, m_strStartNo);
    settings.setValue(kRenameVideoKey, m_bRenameVideo);
}

QWidget* CRenameDlg::Control(int id) const {
    return findChild<QWidget*>(QStringLiteral("ctl%1").arg(id), Qt::FindDirectChildrenOnly);
}

void CRenameDlg::SetControlText(int id, const QString& text) {
    QWidget* control = Control(id);
    if (auto* box = qobject_cast<QTextEdit*>(control)) {
        box->setPlainText(text);
        // A folder too long for its box can still be read whole.
        if (id == IDC_SOURCE_DIR || id == IDC_SAVE_DIR) {
            box->setToolTip(text);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    }
}

QString CRenameDlg::ControlText(int id) const {
    QWidget* control = Control(id);
    if (auto* box = qobject_cast<QTextEdit*>(control)) {
        return box->toPlainText();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return edit->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->text();
    }
    return QString();
}

void CRenameDlg::UpdateData(bool saveAndValidate) {
    auto* video = qobject_cast<QCheckBox*>(Control(IDC_RENAME_VIDEO));
    if (saveAndValidate) {
        m_strSaveDir = ControlText(IDC_SAVE_DIR);
        m_strSourceDir = ControlText(IDC_SOURCE_DIR);
        m_strPrefix = ControlText(IDC_PREFIX);
        m_strStartNo = ControlText(IDC_START_NO);
        m_bRenameVideo = video->isChecked();
        m_nModeIndex = -1;
        for (int index = 0; index < static_cast<int>(std::size(kModeRadios)); ++index) {
            if (qobject_cast<QRadioButton*>(Control(kModeRadios[index]))->isChecked()) {
                m_nModeIndex = index;
            }
        }
        return;
    }
    SetControlText(IDC_SAVE_DIR, m_strSaveDir);
    SetControlText(IDC_SOURCE_DIR, m_strSourceDir);
    SetControlText(IDC_PREFIX, m_strPrefix);
    SetControlText(IDC_START_NO, m_strStartNo);
    video->setChecked(m_bRenameVideo);
    auto* first = qobject_cast<QRadioButton*>(Control(kModeRadios[0]));
    first->group()->setExclusive(false);
    for (int index = 0; index < static_cast<int>(std::size(kModeRadios)); ++index) {
        qobject_cast<QRadioButton*>(Control(kModeRadios[index]))->setChecked(index == m_nModeIndex);
    }
    first->group()->setExclusive(true);
}

void CRenameDlg::OnSelectSourceDir() {
    UpdateData(true);
    const QString folder =
        BrowseForFolder(this, m_strSourceDir, false, QString::fromUtf8(kBrowseTitle));
    if (!folder.isEmpty()) ChooseSourceFolder(folder);
    SetControlText(IDC_INFO, QString());
}

void CRenameDlg::OnSelectSaveDir() {
    UpdateData(true);
    // With none chosen, the picker opens where the last copy run copied to.
    const QString start =
        m_strSaveDir.isEmpty() ? AppSettings().value(kLastSaveDirKey).toString() : m_strSaveDir;
    const QString folder = BrowseForFolder(this, start, true, QString::fromUtf8(kBrowseTitle));
    if (!folder.isEmpty()) ChooseSaveFolder(folder);
}

void CRenameDlg::ChooseSourceFolder(const QString& folder) {
    m_strSourceDir = folder;
    m_sourceRemembered = false;
    SetControlText(IDC_SOURCE_DIR, folder);
    Control(IDC_START)->setEnabled(true);
    UpdateCommandButtons();
}

void CRenameDlg::ChooseSaveFolder(const QString& folder) {
    m_strSaveDir = folder;
    SetControlText(IDC_SAVE_DIR, folder);
    SetControlText(IDC_INFO, QString());
    m_saveEmptiedByRun = false;
}

// A drop of exactly one folder of this machine onto a folder box chooses it.
bool CRenameDlg::DropOnFolderBox(int id, QEvent* event) {
    const auto* drop = static_cast<QDropEvent*>(event);
    const QList<QUrl> urls = drop->mimeData()->urls();
    const QFileInfo dropped(urls.size() == 1 && urls[0].isLocalFile() ? urls[0].toLocalFile()
                                                                      : QString());
    if (dropped.filePath().isEmpty() || !dropped.isDir()) return false;
    if (event->type() == QEvent::Drop) {
        const QString folder = QDir::cleanPath(dropped.absoluteFilePath());
        if (id == IDC_SOURCE_DIR) {
            ChooseSourceFolder(folder);
            SetControlText(IDC_INFO, QString());
        } else {
            ChooseSaveFolder(folder);
        }
    }
    return true;
}

void CRenameDlg::OnSysCommand(unsigned id) {
    if ((id & 0xFFF0u) == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.exec();
    }
}

void CRenameDlg::OnOptions() {
    COptionsDlg options(m_options, this, !ControlText(IDC_SAVE_DIR).isEmpty());
    if (options.exec() != QDialog::Accepted) return;
    // Kept at once: a session that ends without the dialog's own end still
    // remembers them.
    m_options = options.Options();
    SaveOptions(m_options);
}

QAction* CRenameDlg::AddMenuItem(QMenu& menu, std::string_view text, unsigned id) {
    QAction* item = menu.addAction(Texted(text));
    item->setObjectName(QStringLiteral("menu%1").arg(id, 4, 10, QLatin1Char('0')));
    return item;
}

std::unique_ptr<QMenu> CRenameDlg::CreateWindowMenu() {
    auto menu = std::make_unique<QMenu>(this);
    const bool idle = !m_worker.Active();
    QAction* preview = AddMenuItem(*menu, kPreviewMenuItem, IDM_PREVIEW);
    preview->setShortcut(kPreviewShortcut);
    preview->setEnabled(idle && !ControlText(IDC_SOURCE_DIR).isEmpty());
    connect(preview, &QAction::triggered, this, &CRenameDlg::OnPreview);
    QAction* undo = AddMenuItem(*menu, kUndoMenuItem, IDM_UNDO_LAST_RUN);
    undo->setShortcut(kUndoShortcut);
    undo->setEnabled(idle);
    connect(undo, &QAction::triggered, this, &CRenameDlg::OnUndoLastRun);
    QAction* options = AddMenuItem(*menu, kOptionsButton, IDM_OPTIONS);
    connect(options, &QAction::triggered, this, &CRenameDlg::OnOptions);
    menu->addSeparator();
    QAction* about = menu->addAction(QString::fromUtf8(kAboutMenuItem));
    connect(about, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    return menu;
}

void CRenameDlg::OpenWindowMenu(const QPoint& globalPos) { CreateWindowMenu()->exec(globalPos); }

void CRenameDlg::contextMenuEvent(QContextMenuEvent* event) { OpenWindowMenu(event->globalPos()); }

bool CRenameDlg::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        for (int id : {IDC_SOURCE_DIR, IDC_SAVE_DIR}) {
            if (watched != qobject_cast<QTextEdit*>(Control(id))->viewport()) continue;
            auto* drop = static_cast<QDropEvent*>(event);
            if (DropOnFolderBox(id, event)) {
                drop->acceptProposedAction();
            } else {
                drop->ignore();
            }
            return true;
        }
    }
    auto* control = qobject_cast<QWidget*>(watched);
    if (control && control->parentWidget() == this) {
        if (AsksForMenu(event)) {
            OpenWindowMenu(control->mapToGlobal(control->rect().center()));
            return true;
        }
        // A radio that had the focus is no tab stop afterwards: the radios
        // keep out of the dialog's tab order.
        if (event->type() == QEvent::FocusOut && qobject_cast<QRadioButton*>(control)) {
            control->setFocusPolicy(Qt::ClickFocus);
        }
        // The mode radios sit left of the check box, on its line: its Left
        // key moves to the checked one.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Left &&
            control == Control(IDC_RENAME_VIDEO)) {
            for (int id : kModeRadios) {
                if (qobject_cast<QRadioButton*>(Control(id))->isChecked()) {
                    Control(id)->setFocus(Qt::OtherFocusReason);
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The close box during a run or an undo asks the stop question first: OK
// stops the work after the step in progress and ends the dialog then,
// Cancel lets it go on.
void CRenameDlg::closeEvent(QCloseEvent* event) {
    if (m_work != Work::None && !m_closing) {
        if (!AskStop()) {
            event->ignore();
            return;
        }
        if (m_work == Work::Undo) m_undoCancel.Set();
    }
    QDialog::closeEvent(event);
}

void CRenameDlg::keyPressEvent(QKeyEvent* event) {
    if (AsksForMenu(event)) {
        OpenWindowMenu(mapToGlobal(rect().center()));
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A push button with the focus is clicked; anywhere else Enter ends
        // the dialog as its OK command.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        } else {
            UpdateData(true);
            accept();
        }
        return;
    case Qt::Key_Escape:
        // A run or an undo is not ended by a key that ends an idle dialog.
        if (m_work != Work::None) return;
        QDialog::keyPressEvent(event);
        return;
    case Qt::Key_F1: CRenameApp::OnHelp(this); return;
    default: QDialog::keyPressEvent(event);
    }
}

}  // namespace tolvane::app
