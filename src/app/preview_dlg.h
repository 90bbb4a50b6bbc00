#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/worker_host.h"
#include "app/worker_thread.h"
#include "platform/cancel_event.h"
#include "platform/file_identity.h"
#include "run/rename_run.h"
#include "run/settings/run_settings.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tolvane::app {

// The names a run with the given settings will give: once the dialog is
// shown, a dry run on a worker thread works them out, and the list shows each file's old and new
// name as they come. The start button, once the list is whole, ends the dialog Accepted for its
// owner to start that run, after a second dry run has found the same names for the same files:
// when the folders have changed since the listing (files added, removed or changed), it says so
// and lists anew instead. Closing it at any time stops the dry run; the dialog ends once the
// worker has.
class CPreviewDlg : public QDialog, private WorkerSide {
    Q_OBJECT

public:
    // One listed file.
    struct Row {
        std::string from;                          // its path
        std::string to;                            // its new path
        MomentSource source = MomentSource::File;  // where its shot moment came from
        // Not to be copied: to is its copy of an earlier run (skipCopied).
        bool copiedBefore = false;
        bool operator==(const Row&) const = default;
    };

    explicit CPreviewDlg(const RunSettings& settings, QWidget* parent = nullptr);
    ~CPreviewDlg() override;

    // The control with the given number, or nullptr.
    QWidget* Control(int id) const;
    bool HasWorker() const { return m_worker.Active(); }
    // The rows listed so far, exactly as the run gave them.
    const std::vector<Row>& Rows() const { return m_rows; }

    void done(int result) override;

signals:
    // A row was listed; sent on the interface thread while the worker
    // waits, and only while something listens.
    void rowListed(const QString& from, const QString& to);
    // The worker has ended and the list is as complete as it will be.
    void listingFinished();

protected:
    // The list is worked out from the first show on.
    void showEvent(QShowEvent* event) override;

private:
    // What the worker's dry run is for.
    enum class Pass {
        Listing,   // fills the list
        Checking,  // finds whether the list still holds
    };

    void CreateControls();
    // Sizes the dialog and its columns to the screen it opens on.
    void FitToScreen();
    void StartListing();
    void OnStart();
    // Runs the dry run for pass on a new worker; says so when none could start.
    void StartWorker(Pass pass);
    // What the collection left out, from the report of a listing's run.
    void TakeRunEnd(const RunReport& report);
    void OnWorkerFinished(const RunResult& result);
    void OnListingFinished(const RunResult& result);
    void OnCheckFinished(const RunResult& result);
    void AppendRows(const std::vector<NamedFile>& files);
    // Whether a file of a new listing differs from the listing before it:
    // new, named otherwise, or changed itself.
    bool ChangedSinceListedBefore(const NamedFile& file) const;
    void MarkChanged(QTreeWidgetItem& item);
    QString RowText(const std::string& path, const std::string& folder) const;
    // Where a row's moment came from, and whether the clock shift moved it.
    QString ShiftedSourceText(MomentSource source) const;

    // WorkerSide: the dry run's calls, on the interface thread.
    void BeforeCall() override;
    void Progress(std::uint32_t position, std::uint32_t range) override;
    bool AskStop() override;
    void ShowNoFiles() override;
    void ShowFailure(const std::string& path, const Error& error) override;
    void FilesNamed(std::vector<NamedFile> files) override;
    bool WaitsForEachStep() const override;

    const RunSettings m_settings;
    QTreeWidget* m_list = nullptr;
    QLabel* m_count = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_start = nullptr;

    WorkerThread m_worker;        // the dry run, from its start until it has ended
    Pass m_pass = Pass::Listing;  // set before each worker starts
    CancelEvent m_cancel;
    bool m_started = false;
    bool m_closing = false;
    int m_pendingResult = QDialog::Rejected;

    std::vector<Row> m_rows;
    std::size_t m_copiedBefore = 0;  // the rows of files not to be copied
    // Each listed file as it was when it was listed, row by row.
    std::vector<FileIdentity> m_stamps;
    // The listing before this one, when the folders changed since it.
    struct Listed {
        Row row;
        FileIdentity stamp;
    };
    std::unordered_map<std::string, Listed> m_listedBefore;
    // What the checking pass found.
    std::vector<Row> m_checkedRows;
    std::vector<FileIdentity> m_checkedStamps;
    QString m_noFiles;  // why nothing is listed
    QString m_leftOut;  // what the collection left out, one line each
};

}  // namespace tolvane::app
