#include "app/folder_browser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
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

    m_pModel = new QFileSystemModel(this);
    m_pModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_pModel->setReadOnly(!newStyle);
    m_pModel->setRootPath(QDir::rootPath());

    m_pTree = new QTreeView(this);
    m_pTree->setModel(m_pModel);
    m_pTree->setHeaderHidden(true);
    for (int column = 1; column < m_pModel->columnCount(); ++column) {
        m_pTree->hideColumn(column);
    }
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTree->setEditTriggers(QAbstractItemView::EditKeyPressed);

    auto* layout = new QVBoxLayout(this);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setWordWrap(true);
    layout->addWidget(titleLabel);
    layout->addWidget(m_pTree, 1);
    if (!newStyle) {
        m_pStatus = new QLabel(this);
        m_pStatus->setTextFormat(Qt::PlainText);
        m_pStatus->setWordWrap(true);
        layout->addWidget(m_pStatus);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    if (newStyle) {
        m_pNewFolder =
            buttons->addButton(QStringLiteral("新建文件夹(&M)"), QDialogButtonBox::ActionRole);
        connect(m_pNewFolder, &QPushButton::clicked, this, [this] { MakeNewFolder(); });
    }
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(m_pTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { OnCurrentChanged(); });
    connect(m_pModel, &QFileSystemModel::directoryLoaded, this, [this] { KeepSelectionVisible(); });
    connect(m_pModel, &QAbstractItemModel::rowsInserted, this, [this] { KeepSelectionVisible(); });
    connect(m_pModel, &QAbstractItemModel::layoutChanged, this, [this] { KeepSelectionVisible(); });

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
    if (!m_bInitialized) {
        m_bInitialized = true;
        if (m_pfnCallback) {
            m_pfnCallback(*this, BrowseMessage::Initialized, QString());
        }
    }
}

void CFolderBrowser::SetSelection(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        return;
    }
    const QModelIndex index = m_pModel->index(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (!index.isValid()) {
        return;
    }
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        m_pTree->expand(parent);
    }
    m_strScrollTarget = m_pModel->filePath(index);
    m_pTree->setCurrentIndex(index);
    m_pTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void CFolderBrowser::SetStatusText(const QString& text) {
    if (m_pStatus) {
        m_pStatus->setText(text);
    }
}

QString CFolderBrowser::SelectedPath() const {
    const QModelIndex index = m_pTree->currentIndex();
    return index.isValid() ? m_pModel->filePath(index) : QString();
}

QString CFolderBrowser::StatusText() const { return m_pStatus ? m_pStatus->text() : QString(); }

bool CFolderBrowser::MakeNewFolder() {
    const QModelIndex parent = m_pTree->currentIndex();
    if (!parent.isValid()) {
        return false;
    }
    const QModelIndex made = m_pModel->mkdir(parent, FreeFolderName(m_pModel->filePath(parent)));
    if (!made.isValid()) {
        MessageBox::Show(this, QStringLiteral("无法在此处新建文件夹。"));
        return false;
    }
    m_pTree->expand(parent);
    m_pTree->setCurrentIndex(made);
    m_pTree->scrollTo(made);
    m_pTree->edit(made);
    return true;
}

void CFolderBrowser::OnCurrentChanged() {
    const QString path = SelectedPath();
    if (path != m_strScrollTarget) {
        m_strScrollTarget.clear();  // the user has moved on
    }
    m_pOk->setEnabled(!path.isEmpty());
    if (m_pNewFolder) {
        m_pNewFolder->setEnabled(!path.isEmpty());
    }
    if (m_pfnCallback && !path.isEmpty()) {
        m_pfnCallback(*this, BrowseMessage::SelectionChanged, path);
    }
}

void CFolderBrowser::KeepSelectionVisible() {
    // Folders are listed in the background and their entries arrive in
    // batches; each batch above the selected folder moves it, so the view
    // follows it until the user highlights another.
    if (!m_strScrollTarget.isEmpty() && !m_bScrollQueued) {
        m_bScrollQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_bScrollQueued = false;
            if (!m_strScrollTarget.isEmpty()) {
                m_pTree->scrollTo(m_pTree->currentIndex(), QAbstractItemView::PositionAtCenter);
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
