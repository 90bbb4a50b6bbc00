#include "rename_run.h"

#include <memory>

#include "run/extension_lists.h"
#include "run/file_actions.h"
#include "run/journaled_actions.h"
#include "run/moment_lookahead.h"
#include "run/name_builder.h"
#include "run/name_index.h"
#include "run/run_texts.h"
#include "run/shot_moment.h"

namespace tolvane {

namespace {

// The bar advances by (n mod 10) + (n div 100); counts whose rule gives 0
// (10, 20, ..., 90) advance one file at a time.
std::uint32_t ProgressStep(std::uint32_t n) {
    const std::uint32_t step = n % 10 + n / 100;
    return step == 0 ? 1 : step;
}

// The bar of a run over n files: it moves by one step whenever the count of
// done files is a multiple of the step and the bar is not yet full.
class ProgressBar {
public:
    ProgressBar(RunHost& host, std::uint32_t n)
        : m_host(host), m_range(n), m_step(ProgressStep(n)) {
        m_host.Progress(m_position, m_range);
    }
    void FileDone(std::uint32_t doneCount) {
        if (doneCount % m_step != 0 || m_position == m_range) return;
        m_position = m_range - m_position < m_step ? m_range : m_position + m_step;
        m_host.Progress(m_position, m_range);
    }
    void Fill() {
        m_position = m_range;
        m_host.Progress(m_position, m_range);
    }

private:
    RunHost& m_host;
    std::uint32_t m_range;
    std::uint32_t m_step;
    std::uint32_t m_position = 0;
};

// The acts of a run: a dry run's on a model of the disk, a real run's on
// the disk, each listed in the run's journal first.
class RunActions {
public:
    RunActions(const RunSettings& settings, const NameIndex& names, RunHost& host) {
        if (settings.dryRun) {
            m_acts = std::make_unique<DryRunActions>(names);
            return;
        }
        JournalHeader header;
        header.mode = settings.mode;
        header.sourceDir = settings.sourceDir;
        header.saveDir = settings.saveDir;
        m_journal = std::make_unique<JournalWriter>(
            std::move(header), RunsFolder(), [&host](const std::string& reason) {
                host.JournalUnavailable(std::string(kJournalFailedText) + "\r\n" + reason);
            });
        m_acts = std::make_unique<JournaledActions>(m_disk, *m_journal);
    }
    FileActions& Acts() { return *m_acts; }
    // Forces the journal's last lines to the disk.
    void Finish() {
        if (m_journal) m_journal->Finish();
    }

private:
    DiskActions m_disk;
    std::unique_ptr<JournalWriter> m_journal;
    std::unique_ptr<FileActions> m_acts;
};

}  // namespace

RunResult RunRename(const RunSettings& settings, CancelEvent& cancel, CFileList& fileList,
                    RunHost& host) {
    cancel.Reset();
    RunResult result;
    std::uint32_t sequence = settings.sequence;
    NameIndex names;
    RunActions actions(settings, names, host);

    const std::string filter = BuildFilterText(settings.renameVideo);
    fileList.Clear();
    // Copies are never collected again from a save folder below the source.
    fileList.LeaveOut(settings.saveDir);
    const std::uint32_t n = fileList.Collect(settings.sourceDir, filter, true);

    if (n == 0) {
        result.end = RunEnd::NothingFound;
        host.ShowNoFiles(std::string(kNoFilesText));
    } else {
        ProgressBar bar(host, n);
        MomentLookahead moments(fileList, settings.videoTime,
                                MomentLookahead::JobsFor(settings.jobs, n));
        for (std::uint32_t i = 0; i < n; ++i) {
            if (cancel.IsSet()) {
                cancel.Reset();
                if (host.AskStop(std::string(kStopQuestion))) {
                    result.end = RunEnd::Stopped;
                    break;
                }
            }
            const std::string& path = fileList.GetAt(i);
            const ShotMoment moment = moments.Take(i);
            const RenameOutcome outcome =
                RenameOneFile(path, moment, settings.mode, settings.prefix, &sequence,
                              settings.saveDir, names, actions.Acts());
            if (!outcome.ok) {
                host.ShowFailure(std::string(kFailureText), path, outcome.reason);
                result.end = RunEnd::Failed;
                break;
            }
            ++result.doneCount;
            bar.FileDone(result.doneCount);
            host.FileDone(path, outcome.newPath, moment.source);
        }
        // The copies are on disk before the run says it is done.
        const ActResult flushed = actions.Acts().Flush();
        if (flushed.status != ActStatus::Done && result.end != RunEnd::Failed) {
            host.ShowFailure(std::string(kFailureText), settings.saveDir, ErrorText(flushed.error));
            result.end = RunEnd::Failed;
        }
        bar.Fill();
    }

    actions.Finish();
    result.nextSequence = sequence;
    host.RunEnding();
    const std::string& folder = settings.saveDir.empty() ? settings.sourceDir : settings.saveDir;
    host.SetSummary(FormatSummary(result.doneCount, settings.mode, folder));
    result.linksLeftOut = fileList.LinksLeftOut();
    result.unreadableFolders = fileList.UnreadableFolders().size();
    if (result.linksLeftOut > 0 || result.unreadableFolders > 0)
        host.ShowLeftOut(result.linksLeftOut, fileList.UnreadableFolders());
    host.SetStartNumber(std::to_string(sequence));
    host.ClearSaveFolder();
    host.RestoreStartCaption();
    if (!settings.saveDir.empty() && !settings.dryRun) host.OpenFolder(settings.saveDir);
    return result;
}

}  // namespace tolvane
