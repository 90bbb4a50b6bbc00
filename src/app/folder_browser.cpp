#include "app/folder_browser.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <deque>

#include "app/message_box.h"

namespace tolvane::app {

QString g_strInitialFolder;

namespace {

const QString kNewFolderName = QStringLiteral("新建文件夹");

// A name inside parent that no entry has yet: the base name, then "base (2)"...
QString FreeFolderName(const QString& parent) {
    const QDir dir(parent);
    QString name = kNewFolderName;
    for (int n = 2; dir.exists(name); ++n) {
        name = QStringLiteral("%1 (%2)").arg(kNewFolderName).arg(n);
    }
    return name;
}

const QString kPathLabel = QStringLiteral("文件夹(&F)：");
const QString kTreeName = QStringLiteral("文件夹");

// A typed path as a full one: "~" and "~/..." from the home folder, any
// other relative path from the home folder too.
QString FullPath(const QString& text) {
    const QString path = text.trimmed();
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    if (!path.isEmpty() && QDir::isRelativePath(path)) return QDir::home().filePath(path);
    return path;
}

// The folder a typed path names; empty when it names none.
QString TypedFolder(const QString& text) {
    const QString path = FullPath(text);
    if (path.isEmpty()) return QString();
    const QFileInfo info(path);
    return info.isDir() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}

// Completes the folder names of a typed path, "~" included.
class FolderCompleter : public QCompleter {
public:
    using QCompleter::QCompleter;

    QStringList splitPath(const QString& path) const override {
        return QCompleter::splitPath(FullPath(path));
    }
};

// The folders' names only: the model's other columns (size, kind, date)
// are no part of a folder tree, for the eye or for a screen reader.
class NameColumnOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
            return kTreeName;
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }

protected:
    bool filterAcceptsColumn(int column, const QModelIndex&) const override { return column == 0; }
};

std::deque<QString>& QueuedFolders() {
    static std::deque<QString> folders;
    return folders;
}

std::vector<BrowseRequest>& AnsweredRequests() {
    static std::vector<BrowseRequest> requests;
    return requests;
}

}  // namespace

CFolderBrowser::CFolderBrowser(QWidget* owner, const QString& title, bool newStyle,
                               BrowseCallback callback)
    : QDialog(owner), m_pfnCallback(callback) {
    setWindowTitle(title);
    setModal(true);

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(!newStyle);
    m_model->setRootPath(QDir::rootPath());

    m_folders = new NameColumnOnly(this);
    m_folders->setSourceModel(m_model);
    m_tree = new QTreeView(this);
    m_tree->setModel(m_folders);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_tree->setAccessibleName(kTreeName);
    m_tree->installEventFilter(this);

    m_path = new QLineEdit(this);
    m_path->setAccessibleName(kTreeName);
    auto* completer = new FolderCompleter(m_model, m_path);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    m_path->setCompleter(completer);
    connect(m_path, &QLineEdit::textEdited, this, &CFolderBrowser::OnPathEdited);
    // Enter takes the typed folder at once, also when it closes the list of
    // completions, which keeps the key from the dialog's OK button.
    connect(m_path, &QLineEdit::returnPressed, this, &CFolderBrowser::TakeTypedFolder);
    completer->popup()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setWordWrap(true);
    layout->addWidget(titleLabel);
    auto* pathRow = new QHBoxLayout;
    auto* pathLabel = new QLabel(kPathLabel, this);
    pathLabel->setBuddy(m_path);
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(m_path, 1);
    layout->addLayout(pathRow);
    layout->addWidget(m_tree, 1);
    if (!newStyle) {
        m_status = new QLabel(this);
        m_status->setTextFormat(Qt::PlainText);
        m_status->setWordWrap(true);
        layout->addWidget(m_status);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    if (newStyle) {
        m_newFolder =
            buttons->addButton(QStringLiteral("新建文件夹(&M)"), QDialogButtonBox::ActionRole);
        connect(m_newFolder, &QPushButton::clicked, this, [this] { MakeNewFolder(); });
    }
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { OnCurrentChanged(); });
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this] { KeepSelectionVisible(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { KeepSelectionVisible(); });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { KeepSelectionVisible(); });

    resize(360, 420);
    if (newStyle) {
        setSizeGripEnabled(true);
    } else {
        setFixedSize(size());
    }
    // The browser's own choice until the callback selects the initial folder.
    SetSelection(QDir::homePath());
    OnCurrentChanged();
}

void CFolderBrowser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_initialized) {
        m_initialized = true;
        if (m_pfnCallback) {
            m_pfnCallback(*this, BrowseMessage::Initialized, QString());
        }
    }
}

void CFolderBrowser::SetSelection(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        return;
    }
    const QModelIndex index = m_folders->mapFromSource(
        m_model->index(QDir::cleanPath(QFileInfo(path).absoluteFilePath())));
    if (!index.isValid()) {
        return;
    }
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        m_tree->expand(parent);
    }
    m_scrollTarget = m_model->filePath(m_folders->mapToSource(index));
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void CFolderBrowser::SetStatusText(const QString& text) {
    if (m_status) {
        m_status->setText(text);
    }
}

QString CFolderBrowser::SelectedPath() const {
    const QModelIndex index = m_tree->currentIndex();
    return index.isValid() ? m_model->filePath(m_folders->mapToSource(index)) : QString();
}

QString CFolderBrowser::StatusText() const { return m_status ? m_status->text() : QString(); }

bool CFolderBrowser::MakeNewFolder() {
    const QModelIndex parent = m_tree->currentIndex();
    if (!parent.isValid()) {
        return false;
    }
    const QModelIndex source = m_folders->mapToSource(parent);
    const QModelIndex made =
        m_folders->mapFromSource(m_model->mkdir(source, FreeFolderName(m_model->filePath(source))));
    if (!made.isValid()) {
        MessageBox::Show(this, QStringLiteral("无法在此处新建文件夹。"));
        return false;
    }
    m_tree->expand(parent);
    m_tree->setCurrentIndex(made);
    m_tree->scrollTo(made);
    m_tree->edit(made);
    return true;
}

void CFolderBrowser::OnCurrentChanged() {
    const QString path = SelectedPath();
    if (path != m_scrollTarget) {
        m_scrollTarget.clear();  // the user has moved on
    }
    // A highlight moved in the tree shows its path; one that follows the
    // typing leaves the typed text alone.
    if (!m_followingPath) {
        m_pathTyped = false;
        m_path->setText(path);
    }
    UpdateButtons();
    if (m_pfnCallback && !path.isEmpty()) {
        m_pfnCallback(*this, BrowseMessage::SelectionChanged, path);
    }
}

// A typed folder is highlighted as soon as it is one.
void CFolderBrowser::OnPathEdited(const QString& text) {
    m_pathTyped = true;
    const QString folder = TypedFolder(text);
    if (!folder.isEmpty() && folder != SelectedPath()) {
        m_followingPath = true;
        SetSelection(folder);
        m_followingPath = false;
    }
    UpdateButtons();
}

// Until the typed text names the highlighted folder, the dialog cannot be
// ended with OK, which would choose another folder.
void CFolderBrowser::UpdateButtons() {
    const QString path = SelectedPath();
    const bool chosen = !path.isEmpty() && (!m_pathTyped || TypedFolder(m_path->text()) == path);
    m_ok->setEnabled(chosen);
    if (m_newFolder) {
        m_newFolder->setEnabled(chosen);
    }
}

// Typing a path in the tree ("/" or "~" first) goes on in the path field,
// instead of jumping to a folder of that letter.
bool CFolderBrowser::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the list of completions: once the list has closed, with the
    // completion highlighted in the field, the folder is taken.
    if (watched == m_path->completer()->popup() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            QTimer::singleShot(0, this, &CFolderBrowser::TakeTypedFolder);
        return false;
    }
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text == QLatin1String("/") || text == QLatin1String("~")) {
            m_path->setFocus(Qt::OtherFocusReason);
            m_path->setText(text);
            OnPathEdited(text);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CFolderBrowser::TakeTypedFolder() {
    if (!isVisible()) return;
    OnPathEdited(m_path->text());
    if (m_ok->isEnabled()) accept();
}

void CFolderBrowser::KeepSelectionVisible() {
    // Folders are listed in the background and their entries arrive in
    // batches; each batch above the selected folder moves it, so the view
    // follows it until the user highlights another.
    if (!m_scrollTarget.isEmpty() && !m_scrollQueued) {
        m_scrollQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_scrollQueued = false;
            if (!m_scrollTarget.isEmpty()) {
                m_tree->scrollTo(m_tree->currentIndex(), QAbstractItemView::PositionAtCenter);
            }
        });
    }
}

int BrowseCallbackProc(CFolderBrowser& browser, BrowseMessage message, const QString& path) {
    switch (message) {
    case BrowseMessage::Initialized: browser.SetSelection(g_strInitialFolder); break;
    case BrowseMessage::SelectionChanged:
        if (!path.isEmpty()) {
            browser.SetStatusText(path);
        }
        break;
    }
    return 0;
}

QString BrowseForFolder(QWidget* owner, const QString& initialFolder, bool newStyle,
                        const QString& title) {
    g_strInitialFolder = initialFolder;
    if (!QueuedFolders().empty()) {
        const QString answer = QueuedFolders().front();
        QueuedFolders().pop_front();
        AnsweredRequests().push_back({initialFolder, newStyle, title});
        return answer;
    }
    CFolderBrowser browser(owner, title, newStyle, BrowseCallbackProc);
    if (browser.exec() != QDialog::Accepted) {
        return QString();
    }
    return browser.SelectedPath();
}

void SetNextBrowseAnswer(const QString& folder) { QueuedFolders().push_back(folder); }

const std::vector<BrowseRequest>& AnsweredBrowses() { return AnsweredRequests(); }

void ClearBrowseAnswers() {
    QueuedFolders().clear();
    AnsweredRequests().clear();
}

}  // namespace tolvane::app
