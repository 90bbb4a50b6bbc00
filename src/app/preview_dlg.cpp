#include "app/preview_dlg.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/app_texts.h"
#include "app/control_ids.h"
#include "app/message_box.h"
#include "app/reason_texts.h"
#include "app/run_texts_shown.h"
#include "run/texts/run_texts.h"

namespace tolvane::app {

namespace {

enum Column { kOldColumn, kNewColumn, kSourceColumn, kColumnCount };

// A cell's whole text, where it is more than the cell shows.
constexpr int kWholeTextRole = Qt::UserRole;

QString MomentSourceText(MomentSource source) {
    switch (source) {
    case MomentSource::Exif: return Texted(kMomentFromExif);
    case MomentSource::Media: return Texted(kMomentFromMedia);
    case MomentSource::Xmp: return Texted(kMomentFromXmp);
    case MomentSource::Json: return Texted(kMomentFromJson);
    case MomentSource::Name: return Texted(kMomentFromName);
    case MomentSource::File: return Texted(kMomentFromFile);
    }
    return QString();
}

// Cells that show their whole text (a whole path where one is kept) as a
// tooltip, but only when the cell is too narrow for its text. A new name too long for its cell is
// cut at its start, so that the date and the counter at its end stay in view; the other cells in
// the middle.
class CutOffCellTips : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = index.column() == kNewColumn ? Qt::ElideLeft : Qt::ElideMiddle;
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip) {
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        }
        if (!IsCutOff(view, option, index)) {
            QToolTip::hideText();
            return true;
        }
        const QString whole = index.data(kWholeTextRole).toString();
        QToolTip::showText(event->globalPos(),
                           whole.isEmpty() ? index.data(Qt::DisplayRole).toString() : whole,
                           view->viewport(), view->visualRect(index));
        return true;
    }

private:
    bool IsCutOff(const QAbstractItemView* view, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QStyle* style = view->style();
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        return cell.fontMetrics.horizontalAdvance(cell.text) > text.width() - 2 * margin;
    }
};

void Number(QWidget* control, int id) {
    control->setProperty("controlId", id);
    control->setObjectName(QStringLiteral("ctl%1").arg(id));
}

}  // namespace

CPreviewDlg::CPreviewDlg(const RunSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setWindowTitle(Texted(kPreviewCaption));
    CreateControls();
}

void CPreviewDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        FitToScreen();
        StartListing();
    }
}

CPreviewDlg::~CPreviewDlg() {
    // Stop the dry run and serve its last calls until it has ended.
    m_worker.StopAndWait(this, [this] {
        m_closing = true;
        m_cancel.Set();
    });
}

void CPreviewDlg::CreateControls() {
    // The folders the list is about, each in a box that scrolls a long path.
    auto* folders = new QFormLayout;
    const auto addFolder = [&](std::string_view label, const std::string& path, int id) {
        auto* box = new QLineEdit(QString::fromStdString(path), this);
        box->setReadOnly(true);
        box->setCursorPosition(0);
        box->setToolTip(box->text());
        auto* caption = new QLabel(Texted(label), this);
        caption->setBuddy(box);
        box->setAccessibleName(Texted(label).chopped(1));
        Number(box, id);
        folders->addRow(caption, box);
    };
    addFolder(kPreviewSourceLabel, m_settings.sourceDir, IDC_PREVIEW_SOURCE);
    if (!m_settings.saveDir.empty()) {
        addFolder(kPreviewSaveLabel, m_settings.saveDir, IDC_PREVIEW_SAVE);
    }

    m_count = new QLabel(this);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setWordWrap(true);
    Number(m_count, IDC_PREVIEW_COUNT);

    m_list = new QTreeWidget(this);
    m_list->setColumnCount(kColumnCount);
    m_list->setHeaderLabels(
        {Texted(kPreviewOldColumn), Texted(kPreviewNewColumn), Texted(kPreviewSourceColumn)});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setItemDelegate(new CutOffCellTips(m_list));
    // The user sets each column's width; the list scrolls across when they
    // are wider than it.
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->header()->setStretchLastSection(false);
    m_list->setAccessibleName(Texted(kPreviewCaption));
    Number(m_list, IDC_PREVIEW_LIST);

    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 0);
    m_progress->setAccessibleName(Texted(kPreviewProgressName));
    Number(m_progress, IDC_PREVIEW_PROGRESS);

    m_start = new QPushButton(FromRun(kStartCaption), this);
    m_start->setEnabled(false);
    m_start->setAutoDefault(false);
    Number(m_start, IDC_PREVIEW_START);
    auto* close = new QPushButton(Texted(kCloseCaption), this);
    close->setAutoDefault(false);
    Number(close, IDC_PREVIEW_CLOSE);
    connect(m_start, &QPushButton::clicked, this, &CPreviewDlg::OnStart);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_start);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folders);
    layout->addWidget(m_count);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void CPreviewDlg::FitToScreen() {
    // As large as it was drawn for, but never larger than the screen's free
    // area, at whatever scale; a smaller list scrolls.
    const QRect available =
        (parentWidget() ? parentWidget()->screen() : screen())->availableGeometry();
    const QSize wanted(720, 480);
    const QSize fits = wanted.boundedTo(available.size() * 9 / 10)
                           .expandedTo(minimumSizeHint())
                           .boundedTo(available.size());
    resize(fits);
    // The time source column as wide as its texts; the names share the rest.
    QHeaderView* header = m_list->header();
    const std::string_view widest =
        m_settings.skipCopied ? kPreviewCopiedBeforeText : kMomentFromMedia;
    const int sourceWidth =
        std::max(header->sectionSizeHint(kSourceColumn),
                 m_list->fontMetrics().horizontalAdvance(Texted(widest) + QStringLiteral("MM")));
    // Room is kept for the vertical scroll bar that a long list brings, so
    // that it brings no horizontal one with it.
    const QScrollBar* vertical = m_list->verticalScrollBar();
    const int bar = vertical->isVisible() ? 0
                                          : m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent,
                                                                         nullptr, vertical);
    const int names = std::max(0, m_list->viewport()->width() - sourceWidth - bar);
    header->resizeSection(kOldColumn, names / 2);
    header->resizeSection(kNewColumn, names - names / 2);
    header->resizeSection(kSourceColumn, sourceWidth);
    // Centred over the owner, inside the free area.
    QRect frame(QPoint(), size());
    frame.moveCenter(parentWidget() ? parentWidget()->frameGeometry().center()
                                    : available.center());
    frame.moveLeft(std::clamp(frame.left(), available.left(),
                              std::max(available.left(), available.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), available.top(),
                             std::max(available.top(), available.bottom() - frame.height() + 1)));
    move(frame.topLeft());
}

void CPreviewDlg::StartListing() {
    m_count->setText(Texted(kPreviewListingText).arg(0));
    StartWorker(Pass::Listing);
}

void CPreviewDlg::OnStart() {
    m_start->setEnabled(false);
    m_count->setText(Texted(kPreviewCheckingText));
    m_checkedRows.clear();
    m_checkedStamps.clear();
    StartWorker(Pass::Checking);
}

void CPreviewDlg::StartWorker(Pass pass) {
    m_pass = pass;
    m_progress->setRange(0, 0);
    m_cancel.Reset();
    const bool started = m_worker.Start<RunReport>(
        this,
        [this] {
            InterfaceThreadHost host(this, *this, Files::Stamped);
            CFileList files;
            const RunResult result = RunRename(m_settings, m_cancel, files, host);
            return RunReport{result, m_settings, files.UnreadableFolders()};
        },
        [this](const RunReport& report) {
            TakeRunEnd(report);
            OnWorkerFinished(report.result);
        });
    if (!started) {
        m_progress->setRange(0, 1);
        m_count->setText(Texted(kStartFailedText));
    }
}

void CPreviewDlg::OnWorkerFinished(const RunResult& result) {
    // A run that found nothing never sets the bar: it stops being busy.
    if (m_progress->maximum() == 0) {
        m_progress->setRange(0, 1);
        m_progress->setValue(m_rows.empty() ? 0 : 1);
    }
    if (m_pass == Pass::Listing) {
        OnListingFinished(result);
    } else {
        OnCheckFinished(result);
    }
}

void CPreviewDlg::OnListingFinished(const RunResult& result) {
    // Files found copied before are listed, but counted apart.
    const QString count = QString::number(m_rows.size() - m_copiedBefore);
    QString text;
    switch (result.end) {
    case RunEnd::Completed:
        text =
            Texted(m_settings.saveDir.empty() ? kPreviewRenameCount : kPreviewCopyCount).arg(count);
        if (m_copiedBefore > 0)
            text += QLatin1Char('\n') + Texted(kPreviewCopiedBeforeCount).arg(m_copiedBefore);
        break;
    case RunEnd::NothingFound: text = m_noFiles; break;
    case RunEnd::Failed: text = Texted(kPreviewFailedText).arg(count); break;
    case RunEnd::Stopped: text = Texted(kPreviewStoppedText).arg(count); break;
    }
    m_count->setText(text + m_leftOut);
    m_start->setEnabled(result.end == RunEnd::Completed && !m_rows.empty());
    emit listingFinished();
    if (m_closing) {
        QDialog::done(m_pendingResult);
    }
}

void CPreviewDlg::OnCheckFinished(const RunResult& result) {
    if (m_closing) {
        QDialog::done(m_pendingResult);
        return;
    }
    if (result.end == RunEnd::Completed && m_checkedRows == m_rows &&
        std::equal(m_stamps.begin(), m_stamps.end(), m_checkedStamps.begin(), m_checkedStamps.end(),
                   SameFile)) {
        QDialog::done(QDialog::Accepted);
        return;
    }
    MessageBox::Show(this, Texted(kPreviewChangedText));
    // The new listing marks the rows that differ from this one.
    m_listedBefore.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_listedBefore.emplace(m_rows[i].from, Listed{m_rows[i], m_stamps[i]});
    m_list->clear();
    m_rows.clear();
    m_copiedBefore = 0;
    m_stamps.clear();
    m_noFiles.clear();
    m_leftOut.clear();
    StartListing();
}

void CPreviewDlg::done(int result) {
    if (m_worker.Active()) {
        // The dialog ends once the dry run has stopped, after the file in
        // progress; no question is asked.
        m_closing = true;
        m_pendingResult = result;
        m_cancel.Set();
        return;
    }
    QDialog::done(result);
}

// A shift for every file applies to each moment, and the source says so;
// one for a single camera is not known per file here.
QString CPreviewDlg::ShiftedSourceText(MomentSource source) const {
    const QString text = MomentSourceText(source);
    if (m_settings.shiftSeconds == 0 || !m_settings.shiftCamera.empty()) return text;
    return text + Texted(kMomentShiftedSuffix);
}

QWidget* CPreviewDlg::Control(int id) const {
    return findChild<QWidget*>(QStringLiteral("ctl%1").arg(id));
}

bool CPreviewDlg::ChangedSinceListedBefore(const NamedFile& file) const {
    if (m_listedBefore.empty()) return false;
    const auto before = m_listedBefore.find(file.from);
    return before == m_listedBefore.end() || before->second.row.to != file.to ||
           before->second.row.source != file.source || !SameStamp(before->second.stamp, file.stamp);
}

void CPreviewDlg::MarkChanged(QTreeWidgetItem& item) {
    for (int column = 0; column < kColumnCount; ++column) {
        QFont font = m_list->font();
        font.setBold(true);
        item.setFont(column, font);
        item.setData(column, Qt::AccessibleDescriptionRole, Texted(kPreviewRowChangedText));
    }
}

QString CPreviewDlg::RowText(const std::string& path, const std::string& folder) const {
    // Paths below the folder the list is about are shown from there.
    if (!folder.empty() && path.size() > folder.size() + 1 && path.starts_with(folder) &&
        (folder.back() == '/' || path[folder.size()] == '/')) {
        const std::size_t from = folder.back() == '/' ? folder.size() : folder.size() + 1;
        return QString::fromStdString(path.substr(from));
    }
    return QString::fromStdString(path);
}

void CPreviewDlg::AppendRows(const std::vector<NamedFile>& files) {
    const std::string& target =
        m_settings.saveDir.empty() ? m_settings.sourceDir : m_settings.saveDir;
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(files.size()));
    for (const NamedFile& file : files) {
        auto* item = new QTreeWidgetItem(QStringList{
            RowText(file.from, m_settings.sourceDir), RowText(file.to, target),
            file.copiedBefore ? Texted(kPreviewCopiedBeforeText) : ShiftedSourceText(file.source)});
        if (file.copiedBefore) {
            ++m_copiedBefore;
            for (int column = 0; column < kColumnCount; ++column)
                item->setData(column, Qt::AccessibleDescriptionRole,
                              Texted(kPreviewCopiedBeforeText));
        }
        // The whole paths, for a cell too narrow for its text.
        item->setData(kOldColumn, kWholeTextRole, QString::fromStdString(file.from));
        item->setData(kNewColumn, kWholeTextRole, QString::fromStdString(file.to));
        if (ChangedSinceListedBefore(file)) MarkChanged(*item);
        items << item;
        m_rows.push_back(Row{file.from, file.to, file.source, file.copiedBefore});
        m_stamps.push_back(file.stamp);
    }
    m_list->addTopLevelItems(items);
    if (m_worker.Active()) {
        m_count->setText(Texted(kPreviewListingText).arg(m_rows.size()));
    }
}

void CPreviewDlg::BeforeCall() {
    // The run clears the event when it begins: a close renews it.
    if (m_closing) m_cancel.Set();
}

bool CPreviewDlg::WaitsForEachStep() const {
    return isSignalConnected(QMetaMethod::fromSignal(&CPreviewDlg::rowListed));
}

void CPreviewDlg::Progress(std::uint32_t position, std::uint32_t range) {
    m_progress->setRange(0, BarValue(range));
    m_progress->setValue(BarValue(position));
}

bool CPreviewDlg::AskStop() {
    // Only a closing dialog stops a dry run.
    return true;
}

void CPreviewDlg::ShowNoFiles() {
    if (m_pass == Pass::Listing) m_noFiles = FromRun(kNoFilesText);
}

// The file the real run would stop at, in the box the real run would show.
void CPreviewDlg::ShowFailure(const std::string& path, const Error& error) {
    // A file that fails only now is a change the new listing shows.
    if (m_pass == Pass::Checking || m_closing) return;
    MessageBox::Show(this, FromRun(kFailureText), QMessageBox::Ok, std::nullopt,
                     QString::fromStdString(path) + QLatin1Char('\n') + ReasonText(error));
}

void CPreviewDlg::FilesNamed(std::vector<NamedFile> files) {
    if (m_pass == Pass::Checking) {
        for (NamedFile& file : files) {
            m_checkedRows.push_back(
                Row{std::move(file.from), std::move(file.to), file.source, file.copiedBefore});
            m_checkedStamps.push_back(file.stamp);
        }
        return;
    }
    AppendRows(files);
    if (m_worker.Active()) {
        m_count->setText(Texted(kPreviewListingText).arg(m_rows.size()));
    }
    // A listener, such as a test that acts between two rows, gets each row
    // in the list before the worker goes on.
    for (const NamedFile& file : files)
        emit rowListed(QString::fromStdString(file.from), QString::fromStdString(file.to));
}

// The list's own count line stands in for the run's summary and start
// number; what the collection left out goes under it.
void CPreviewDlg::TakeRunEnd(const RunReport& report) {
    if (m_pass == Pass::Checking) return;
    m_leftOut = LeftOutLines(report.result.linksLeftOut, report.unreadableFolders.size(),
                             !report.settings.saveDir.empty());
    if (report.result.systemFoldersSkipped > 0)
        m_leftOut += QLatin1Char('\n') +
                     FromRun(FormatSystemFoldersSkipped(report.result.systemFoldersSkipped));
}

}  // namespace tolvane::app
