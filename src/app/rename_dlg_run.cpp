#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMetaMethod>
#include <QProgressBar>
#include <QTextEdit>
#include <QUrl>
#include <cerrno>

#include "app/app_settings.h"
#include "app/app_texts.h"
#include "app/control_ids.h"
#include "app/desktop_open.h"
#include "app/folder_file_system.h"
#include "app/message_box.h"
#include "app/preview_dlg.h"
#include "app/reason_texts.h"
#include "app/rename_dlg.h"
#include "app/run_texts_shown.h"
#include "app/screen_reader.h"
#include "app/start_number_text.h"
#include "platform/file_ops.h"
#include "platform/folder_checks.h"
#include "run/settings/run_settings.h"
#include "run/texts/run_texts.h"

namespace tolvane::app {

namespace {

// The naming mode of a radio button index; no button checked gives mode 1.
int ModeOfIndex(int index) { return index >= 0 && index <= 3 ? index + 1 : 1; }

// The line of the files that stayed behind renamed (or copied) photos: the
// sidecars in the run's own words, with the other halves of their stems when
// there are.
QString LeftBehindLine(std::uint32_t sidecars, std::uint32_t companions, bool copy) {
    if (companions == 0) return FromRun(FormatSidecarsLeftBehind(sidecars, copy));
    if (sidecars == 0)
        return Texted(copy ? kCompanionsLeftBehindCopyLine : kCompanionsLeftBehindLine)
            .arg(companions);
    return Texted(copy ? kLeftBehindCopyLine : kLeftBehindLine).arg(sidecars).arg(companions);
}

}  // namespace

CRenameDlg::~CRenameDlg() {
    // The dialog goes away while a run is in progress: stop it and serve its
    // last calls until it has ended. An undo is let finish.
    m_worker.StopAndWait(this, [this] {
        m_closing = true;
        m_hCancelEvent.Set();
    });
}

void CRenameDlg::OnStartRename() {
    UpdateData(true);
    switch (m_work) {
    case Work::None:
        // The second click of a double click that began before the run
        // ended does not start another run.
        if (m_sinceRunEnded.isValid() &&
            m_sinceRunEnded.elapsed() < QApplication::doubleClickInterval()) {
            return;
        }
        StartRun();
        return;
    case Work::Run:
    case Work::Undo:
        // The second click of a double click that started the work does not
        // stop it; a later click asks as before.
        if (m_sinceWorkStarted.elapsed() < QApplication::doubleClickInterval()) return;
        (m_work == Work::Run ? m_hCancelEvent : m_undoCancel).Set();
        return;
    }
}

std::optional<RunSettings> CRenameDlg::AcceptedRunSettings() {
    const int mode = ModeOfIndex(m_nModeIndex);
    if (const auto problem = PrefixProblem(NamingModeOf(mode).value_or(NamingMode::ShotTime),
                                           m_strPrefix.toStdString())) {
        MessageBox::Show(this, FromRun(SettingsProblemText(*problem)));
        return std::nullopt;
    }
    // A memory card's file system would refuse every new name; the folder
    // the names go into is asked only when the prefix holds such a character.
    const QString target = m_strSaveDir.isEmpty() ? m_strSourceDir : m_strSaveDir;
    if (PrefixRefusedByCardFileSystems(mode, m_strPrefix.toStdString()) &&
        FolderFileSystem::Of(target.toStdString()) == FileSystemKind::CardLike) {
        MessageBox::Show(this, Texted(kPrefixRefusedByFileSystemText), QMessageBox::Ok,
                         std::nullopt, target);
        return std::nullopt;
    }
    // Copies into the source folder would be taken up again by every later
    // run, and under their new names beside the originals.
    if (!m_strSaveDir.isEmpty() &&
        IsSameFolder(m_strSaveDir.toStdString(), m_strSourceDir.toStdString())) {
        MessageBox::Show(this, QString::fromUtf8(kSameFolderText));
        return std::nullopt;
    }
    // A save folder that has gone since it was chosen is named before
    // anything starts, as the command line names it.
    if (!m_strSaveDir.isEmpty()) {
        const QFileInfo save(m_strSaveDir);
        if (!save.exists() || !save.isDir()) {
            MessageBox::Show(this,
                             QString::fromUtf8(save.exists() ? kSaveFolderNotFolderText
                                                             : kSaveFolderMissingText),
                             QMessageBox::Ok, std::nullopt, m_strSaveDir);
            return std::nullopt;
        }
        // Nor does a run begin that could copy nothing into it.
        if (const int error = CheckFolder(m_strSaveDir.toStdString()).accessError; error != 0) {
            MessageBox::Show(this, Texted(kSaveFolderUnwritableText), QMessageBox::Ok, std::nullopt,
                             m_strSaveDir + QLatin1Char('\n') + ReasonText(error));
            return std::nullopt;
        }
    }
    m_nMode = mode;
    m_nSequence = ParseStartNumber(StartNumberText(m_strStartNo));

    // The run works on its own copy: nothing done in the dialog during the
    // run changes what it renames.
    RunSettings settings;
    settings.sourceDir = m_strSourceDir.toStdString();
    settings.saveDir = m_strSaveDir.toStdString();
    settings.prefix = m_strPrefix.toStdString();
    settings.mode = NamingModeOf(m_nMode).value_or(NamingMode::ShotTime);
    settings.sequence = m_nSequence;
    settings.renameVideo = m_bRenameVideo;
    ApplyOptions(m_options, settings);
    return settings;
}

void CRenameDlg::OnPreview() {
    if (m_worker.Active()) {
        return;
    }
    UpdateData(true);
    if (m_strSourceDir.isEmpty()) {
        return;  // as the start button, nothing to list before a source folder is chosen
    }
    std::optional<RunSettings> settings = AcceptedRunSettings();
    if (!settings) {
        return;
    }
    settings->dryRun = true;
    CPreviewDlg preview(*settings, this);
    // The dialog is modal: the settings the run takes are the ones listed.
    // The run goes on from the start button, as one started there.
    if (preview.exec() == QDialog::Accepted) {
        Control(IDC_START)->setFocus(Qt::OtherFocusReason);
        StartRun();
    }
}

bool CRenameDlg::AcceptInPlace(const RunSettings& settings) {
    // Asked when the originals would be renamed although nobody chose that
    // now: after a copy run emptied the save folder box, or while the
    // source folder is the one remembered from an earlier session. Enter
    // does not rename them.
    if (!settings.saveDir.empty() || (!m_saveEmptiedByRun && !m_sourceRemembered)) return true;
    if (MessageBox::Show(this, Texted(kInPlaceQuestion), QMessageBox::Ok | QMessageBox::Cancel,
                         std::nullopt, QString(), QMessageBox::Cancel) != QMessageBox::Ok) {
        return false;
    }
    m_saveEmptiedByRun = false;
    m_sourceRemembered = false;
    return true;
}

bool CRenameDlg::AcceptClockShift(const RunSettings& settings) {
    // A hundred years of 365.25 days: no camera clock is that far off.
    constexpr std::int64_t kCenturySeconds = 3'155'760'000;
    const std::int64_t shift = settings.shiftSeconds;
    if (shift <= kCenturySeconds && shift >= -kCenturySeconds) return true;
    return MessageBox::Show(this, Texted(kClockShiftFarQuestion).arg(Exact(m_options.clockShift)),
                            QMessageBox::Ok | QMessageBox::Cancel, std::nullopt, QString(),
                            QMessageBox::Cancel) == QMessageBox::Ok;
}

// The newest journal, when it is a copy run's that ended before its last
// file, in this window or in an earlier one.
std::optional<CRenameDlg::InterruptedCopy> CRenameDlg::InterruptedCopyInJournals(
    const std::string& folder) {
    Error error;
    const std::optional<Journal> journal = ReadJournalIndex(LastJournalPath(folder), error);
    if (!journal || journal->header.undoDepth != 0 || journal->header.saveDir.empty() ||
        journal->Finished() || journal->FileActCount() == 0) {
        return std::nullopt;
    }
    return InterruptedCopy{journal->header.sourceDir, journal->header.saveDir,
                           static_cast<std::uint32_t>(journal->FileActCount()), true};
}

bool CRenameDlg::AcceptCopyingAgain(const RunSettings& settings) {
    if (settings.saveDir.empty()) return true;
    const std::string folder = RunsFolder();
    const std::optional<InterruptedCopy> interrupted =
        m_interruptedCopy ? m_interruptedCopy : InterruptedCopyInJournals(folder);
    if (!interrupted || !IsSameFolder(settings.sourceDir, interrupted->sourceDir) ||
        !IsSameFolder(settings.saveDir, interrupted->saveDir)) {
        return true;
    }
    const InterruptedCopy stopped = *interrupted;
    // Its undo is offered only when its journal is still the newest.
    std::optional<Journal> journal;
    if (stopped.recorded) {
        Error error;
        journal = ReadJournalIndex(LastJournalPath(folder), error);
        if (journal && (journal->header.undoDepth != 0 ||
                        !IsSameFolder(journal->header.sourceDir, stopped.sourceDir) ||
                        !IsSameFolder(journal->header.saveDir, stopped.saveDir))) {
            journal.reset();
        }
    }
    if (!journal || journal->ActCount() == 0) {
        if (MessageBox::Show(this, Texted(kCopyAgainUnrecordedQuestion).arg(stopped.copied),
                             QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
            return false;
        }
        m_interruptedCopy.reset();
        return true;
    }
    // Skipping what was copied before, the files copied are not copied again.
    const bool skipped = settings.skipCopied;
    switch (MessageBox::Show(
        this, Texted(skipped ? kCopyAgainSkippedQuestion : kCopyAgainQuestion).arg(stopped.copied),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, std::nullopt,
        Texted(skipped ? kCopyAgainSkippedDetail : kCopyAgainDetail))) {
    case QMessageBox::Yes: StartUndo(std::move(*journal), folder); return false;
    case QMessageBox::No: m_interruptedCopy.reset(); return true;
    default: return false;
    }
}

void CRenameDlg::StartRun() {
    const std::optional<RunSettings> settings = AcceptedRunSettings();
    if (!settings || !AcceptClockShift(*settings) || !AcceptInPlace(*settings) ||
        !AcceptCopyingAgain(*settings)) {
        return;
    }
    m_running = *settings;
    m_runStartedUtc = QDateTime::currentDateTimeUtc();
    m_runFiles = 0;
    m_failedPath.clear();
    m_failedReason.clear();
    m_runJournalProblem.clear();
    m_hCancelEvent.Reset();
    const bool started = m_worker.Start<RunReport>(
        this,
        [this, settings = *settings] {
            InterfaceThreadHost host(this, *this);
            CFileList files;
            const RunResult result = RunRename(settings, m_hCancelEvent, files, host);
            return RunReport{result, settings, files.UnreadableFolders()};
        },
        [this](const RunReport& report) { OnWorkerFinished(report); });
    if (!started) {
        MessageBox::Show(this, QString::fromUtf8(kStartFailedText));
        return;
    }
    if (!settings->saveDir.empty()) AppSettings().setValue(kLastSaveDirKey, m_strSaveDir);
    m_work = Work::Run;
    UpdateCommandButtons();
    m_sinceWorkStarted.start();
    SetControlText(IDC_START, FromRun(kCancelCaption));
    SetControlText(IDC_INFO, QString());
}

void CRenameDlg::OnWorkerFinished(const RunReport& report) {
    m_work = Work::None;
    UpdateCommandButtons();
    ShowRunEnd(report);
    m_nSequence = report.result.nextSequence;
    SaveSettings();
    emit runFinished();
    if (m_closing) {
        m_closing = false;
        QDialog::done(m_pendingResult);
    }
}

void CRenameDlg::done(int result) {
    if (m_worker.Active()) {
        m_closing = true;
        m_pendingResult = result;
        m_hCancelEvent.Set();
        return;
    }
    SaveSettings();
    QDialog::done(result);
}

void CRenameDlg::BeforeCall() {
    // The run resets the event when it begins; a close that came before that
    // must still stop it.
    if (m_closing) m_hCancelEvent.Set();
}

bool CRenameDlg::WaitsForEachStep() const {
    return isSignalConnected(QMetaMethod::fromSignal(&CRenameDlg::fileRenamed)) ||
           isSignalConnected(QMetaMethod::fromSignal(&CRenameDlg::progressed));
}

void CRenameDlg::Progress(std::uint32_t position, std::uint32_t range) {
    if (m_work == Work::Run) m_runFiles = range;
    m_progress->setRange(0, BarValue(range));
    m_progress->setValue(BarValue(position));
    emit progressed(BarValue(position), BarValue(range));
}

// The stop question of a run or an undo (OK and Cancel); true for OK. A
// dialog that is ending stops without asking.
bool CRenameDlg::AskStop() {
    if (m_closing) return true;
    const QString question =
        m_work == Work::Undo ? Texted(kUndoStopQuestion) : FromRun(kStopQuestion);
    return MessageBox::Show(this, question, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

void CRenameDlg::ShowNoFiles() { MessageBox::Show(this, FromRun(kNoFilesText)); }

QString CRenameDlg::FailureReason(const std::string& path, const Error& error) const {
    const std::string& save = m_running.saveDir;
    const bool full = error.kind == Error::Kind::System &&
                      (error.number == ENOSPC || error.number == EDQUOT || error.number == EFBIG);
    if (save.empty() || !full || path == save) return ReasonText(error);
    return Texted(kCopyTargetReason).arg(Exact(save), ReasonText(error));
}

// The box says what failed, and the information box keeps it under the
// summary with the count of files not done.
void CRenameDlg::ShowFailure(const std::string& path, const Error& error) {
    const QString reason = FailureReason(path, error);
    m_failedPath = Exact(path);
    m_failedReason = reason;
    MessageBox::Show(this,
                     m_running.saveDir.empty() ? FromRun(kFailureText) : Texted(kCopyFailureText),
                     QMessageBox::Ok, std::nullopt, Exact(path) + QLatin1Char('\n') + reason);
}

// The window lists nothing per file: files come here only for a listener,
// such as a test that acts between two files.
void CRenameDlg::FilesNamed(std::vector<NamedFile> files) {
    for (const NamedFile& file : files)
        if (!file.copiedBefore) emit fileRenamed(Exact(file.from), Exact(file.to));
}

// A run's is said in the information box as soon as it is known, and kept
// under the summary at the end; the run goes on. An undo's is kept for its
// result.
void CRenameDlg::JournalUnavailable(const std::string& path, const Error& error) {
    if (m_work == Work::Undo) {
        m_undoJournalProblem = ReasonText(path, error);
        return;
    }
    m_runJournalProblem = FromRun(kJournalFailedText) + QLatin1Char('\n') + ReasonText(path, error);
    SetControlText(IDC_INFO, m_runJournalProblem);
    // Kept for later windows too: the newest journal is an older run's now.
    AppSettings().setValue(kUnrecordedRunKey, m_runStartedUtc.toString(Qt::ISODateWithMs));
}

void CRenameDlg::ShowRunEnd(const RunReport& report) {
    const RunResult& result = report.result;
    const bool copy = !report.settings.saveDir.empty();
    QString info = FromRun(SummaryText(report));
    // The files neither done nor found copied before.
    const std::uint32_t handled = result.doneCount + result.copiedBefore;
    const std::uint32_t notDone = m_runFiles > handled ? m_runFiles - handled : 0;
    if (result.end == RunEnd::Failed && !m_failedPath.isEmpty()) {
        info += QLatin1Char('\n') + Texted(copy ? kInterruptedCopyLine : kInterruptedRenameLine)
                                        .arg(m_failedPath, m_failedReason)
                                        .arg(notDone);
    }
    if (result.end == RunEnd::Stopped)
        info +=
            QLatin1Char('\n') + Texted(copy ? kStoppedCopyLine : kStoppedRenameLine).arg(notDone);
    if (!m_runJournalProblem.isEmpty()) info += QLatin1Char('\n') + m_runJournalProblem;
    SetControlText(IDC_INFO, info);
    if (result.linksLeftOut > 0 || !report.unreadableFolders.empty())
        ShowLeftOut(result.linksLeftOut, report.unreadableFolders, copy);
    if (result.systemFoldersSkipped > 0)
        SetControlText(IDC_INFO,
                       ControlText(IDC_INFO) + QLatin1Char('\n') +
                           FromRun(FormatSystemFoldersSkipped(result.systemFoldersSkipped)));
    if (result.sidecarsLeftBehind > 0 || result.companionsLeftBehind > 0)
        SetControlText(IDC_INFO, ControlText(IDC_INFO) + QLatin1Char('\n') +
                                     LeftBehindLine(result.sidecarsLeftBehind,
                                                    result.companionsLeftBehind, copy));
    if (!report.settings.dryRun) NoteRunEnd(report);
    m_strStartNo = QString::number(result.nextSequence);
    SetControlText(IDC_START_NO, m_strStartNo);
    SetControlText(IDC_SAVE_DIR, QString());
    m_saveEmptiedByRun = copy;
    SetControlText(IDC_START, FromRun(kStartCaption));
    AnnounceInfo();
    m_sinceRunEnded.start();
    // Nothing is opened for a dialog that the user is ending.
    const std::string& save = report.settings.saveDir;
    if (!save.empty() && !report.settings.dryRun && !m_closing)
        DesktopOpen::Open(QUrl::fromLocalFile(Exact(save)));
}

// What the run leaves to the next: a copy run that ended early is offered
// for undoing before the same copy starts again, and a run that kept no
// journal is known to later windows.
void CRenameDlg::NoteRunEnd(const RunReport& report) {
    const RunResult& result = report.result;
    m_interruptedCopy.reset();
    if (!report.settings.saveDir.empty() && result.doneCount > 0 &&
        (result.end == RunEnd::Failed || result.end == RunEnd::Stopped)) {
        m_interruptedCopy = InterruptedCopy{report.settings.sourceDir, report.settings.saveDir,
                                            result.doneCount, m_runJournalProblem.isEmpty()};
    }
    if (m_runJournalProblem.isEmpty() && result.doneCount > 0)
        AppSettings().remove(kUnrecordedRunKey);
}

// A screen reader speaks what a run or an undo did only when it is in the
// focus: the information box takes it from the start button, which it is
// on whenever the user started the work from there.
void CRenameDlg::AnnounceInfo() {
    if (!ScreenReader::Listening()) return;
    QWidget* focused = focusWidget();
    if (focused && focused != Control(IDC_START)) return;
    auto* info = qobject_cast<QTextEdit*>(Control(IDC_INFO));
    info->moveCursor(QTextCursor::Start);
    info->setFocus(Qt::OtherFocusReason);
}

// One line each under the summary; the unreadable folders also in a box,
// each with its reason as the failure box gives a file's.
void CRenameDlg::ShowLeftOut(std::uint32_t links, const std::vector<UnreadableFolder>& folders,
                             bool copy) {
    SetControlText(IDC_INFO, ControlText(IDC_INFO) + LeftOutLines(links, folders.size(), copy));
    if (folders.empty()) return;
    QStringList details;
    for (const UnreadableFolder& folder : folders)
        details << Exact(folder.path) + QLatin1Char('\n') + ReasonText(folder.error);
    MessageBox::Show(this, FromRun(FormatUnreadableFolders(folders.size(), copy)), QMessageBox::Ok,
                     std::nullopt, details.join(QStringLiteral("\n\n")));
}

}  // namespace tolvane::app
