#pragma once

#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/window_options.h"
#include "app/worker_host.h"
#include "app/worker_thread.h"
#include "platform/cancel_event.h"
#include "run/journal/run_journal.h"
#include "run/journal/run_undo.h"
#include "run/rename_run.h"

class QAction;
class QMenu;
class QProgressBar;

namespace tolvane::app {

// The main dialog: the folders, naming mode, prefix, start number and video
// choice of a run, the Start/Cancel button, the progress bar and the
// information box. A run or an undo works on a worker thread, whose calls
// reach this dialog's WorkerSide on the interface thread; its result comes
// back there when it has ended.
class CRenameDlg : public QDialog, private WorkerSide {
    Q_OBJECT

public:
    explicit CRenameDlg(QWidget* parent = nullptr);
    ~CRenameDlg() override;

    // The control with the given number, or nullptr.
    QWidget* Control(int id) const;
    // Whether a worker thread exists (from a start until the worker has ended).
    bool HasWorker() const { return m_worker.Active(); }
    // The dialog's context menu, which stands in for the window menu (the
    // window manager owns that): the preview and undo items (usable while no
    // worker runs), the options, a separator and the About item. Opens with
    // the right mouse button on the dialog and with Shift+F10 or the Menu
    // key from every control.
    std::unique_ptr<QMenu> CreateWindowMenu();

    // Ends the dialog. During a run the run is stopped after the file in
    // progress, without a question, and the dialog ends once the worker has.
    void done(int result) override;

    // What an undo does to the copies of a copy run: none (a run in place),
    // removes them, or makes them again (the undo of their undo).
    enum class UndoneCopies { None, Removed, Made };

public slots:
    void OnSelectSourceDir();
    void OnSelectSaveDir();
    void OnStartRename();
    // A command of the window menu; 16 to 31 open the About box.
    void OnSysCommand(unsigned id);
    // Reverts the newest journal, after telling what it changed and asking.
    // Its button, Ctrl+Z and the window menu.
    void OnUndoLastRun();
    // Lists the names a run with the current settings would give; its start
    // button starts that run. Its button, Ctrl+P and the window menu.
    void OnPreview();
    // Shows the options dialog and keeps what it is left with.
    void OnOptions();

signals:
    // A file of the run was given its new name; sent on the interface
    // thread while the worker waits, and only while something listens.
    void fileRenamed(const QString& from, const QString& to);
    // The bar of a run or an undo moved; likewise sent while the worker
    // waits, and only while something listens.
    void progressed(int position, int range);
    // The worker has ended and the dialog is idle again.
    void runFinished();
    // The undo's worker has ended; sent before its result box.
    void undoFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A copy run that ended before its last file.
    struct InterruptedCopy {
        std::string sourceDir;
        std::string saveDir;
        std::uint32_t copied = 0;
        bool recorded = false;  // its journal was kept
    };
    // The newest journal in folder, when it is such a copy's.
    static std::optional<InterruptedCopy> InterruptedCopyInJournals(const std::string& folder);

    void CreateControls();
    // The preview's and the undo's buttons, usable while no worker runs.
    void UpdateCommandButtons();
    QAction* AddMenuItem(QMenu& menu, std::string_view text, unsigned id);
    void ChooseSourceFolder(const QString& folder);
    void ChooseSaveFolder(const QString& folder);
    // A drag or drop on folder box id: true when it carries one folder,
    // which a drop chooses.
    bool DropOnFolderBox(int id, QEvent* event);
    void OpenWindowMenu(const QPoint& globalPos);
    void OnInitDialog();
    // true: controls into members; false: members into controls.
    void UpdateData(bool saveAndValidate);
    void SetControlText(int id, const QString& text);
    // The settings kept between sessions (the save folder is not one).
    void LoadSettings();
    void SaveSettings();
    QString ControlText(int id) const;
    // The settings of a run as the dialog shows them, or nothing after a box
    // has said why they cannot be used.
    std::optional<RunSettings> AcceptedRunSettings();
    // Whether a run may take a clock shift of more than a hundred years:
    // asked, Cancel the default.
    bool AcceptClockShift(const RunSettings& settings);
    // Whether a run with these settings may rename the originals: asked
    // when no save folder is chosen and the source was not chosen now.
    bool AcceptInPlace(const RunSettings& settings);
    // Whether a run with these settings may start after a copy run that
    // ended early: asked when it would copy the same files into the same
    // folder again; the undo of that run may start instead.
    bool AcceptCopyingAgain(const RunSettings& settings);
    void StartRun();
    // Reverts the journal on the worker; the start button stops it.
    void StartUndo(Journal journal, const std::string& folder);
    // Why a file of the run in progress failed; for a copy run whose save
    // folder is full, with the folder.
    QString FailureReason(const std::string& path, const Error& error) const;
    // The run's worker has ended: its end is shown, the window is idle.
    void OnWorkerFinished(const RunReport& report);
    void OnUndoFinished(const UndoResult& result);

    // WorkerSide, for the run and the undo alike.
    void BeforeCall() override;
    void Progress(std::uint32_t position, std::uint32_t range) override;
    bool AskStop() override;
    void ShowNoFiles() override;
    void ShowFailure(const std::string& path, const Error& error) override;
    void FilesNamed(std::vector<NamedFile> files) override;
    void JournalUnavailable(const std::string& path, const Error& error) override;
    bool WaitsForEachStep() const override;

    // The end of a run, on the interface thread, in this order: the summary,
    // what the collection left out, the sidecar files left behind, the next
    // start number, the emptied save folder box, the idle caption, and the
    // save folder opened when one was set.
    void ShowRunEnd(const RunReport& report);
    void ShowLeftOut(std::uint32_t links, const std::vector<UnreadableFolder>& folders, bool copy);
    void NoteRunEnd(const RunReport& report);
    void AnnounceInfo();

    // What the worker does; the start button starts a run without one and
    // stops the work with one.
    enum class Work { None, Run, Undo };

    int m_nMode = 1;
    CancelEvent m_hCancelEvent;
    CancelEvent
        m_undoCancel;  // set by the stop button only: closing the window lets an undo finish
    std::uint32_t m_nSequence = 0;
    QProgressBar* m_progress = nullptr;
    QString m_strSaveDir;
    QString m_strSourceDir;
    QString m_strPrefix;
    QString m_strStartNo;
    bool m_bRenameVideo = false;
    WindowOptions m_options;
    int m_nModeIndex = -1;
    QIcon m_hIcon;

    WorkerThread m_worker;         // the run, the undo; from a start until it has ended
    Work m_work = Work::None;      // set with each start, cleared when its worker has ended
    RunSettings m_running;         // the settings of the run in progress, or of the last
    QDateTime m_runStartedUtc;     // when it started
    std::uint32_t m_runFiles = 0;  // the files it collected, as its bar counts them
    QString m_failedPath;          // the file a failure ended it at, and why
    QString m_failedReason;
    QString m_runJournalProblem;  // why this run cannot be undone; empty when it can
    // The last run, when it was a copy run that ended early; only then.
    std::optional<InterruptedCopy> m_interruptedCopy;
    bool m_saveEmptiedByRun = false;  // the last run emptied the save folder box since chosen
    bool m_sourceRemembered = false;  // the source folder is the last session's, not chosen now
    QString m_undoJournalProblem;     // likewise: why the undo cannot be undone
    UndoneCopies m_undoneCopies = UndoneCopies::None;  // of the undo in progress, or the last
    bool m_closing = false;                            // the dialog ends once the worker has
    QElapsedTimer m_sinceRunEnded;                     // invalid until the first run has ended
    QElapsedTimer m_sinceWorkStarted;  // since the start of the run or undo in progress
    int m_pendingResult = QDialog::Rejected;
};

}  // namespace tolvane::app
