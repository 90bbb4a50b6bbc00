#include "run/rename_run.h"

#include <memory>

#include "run/acts/disk_actions.h"
#include "run/acts/dry_run_actions.h"
#include "run/acts/file_actions.h"
#include "run/acts/name_index.h"
#include "run/collect/extension_lists.h"
#include "run/collect/file_groups.h"
#include "run/journal/journal_pruning.h"
#include "run/journal/scratch_sweep.h"
#include "run/moment/moment_lookahead.h"
#include "run/moment/shot_moment.h"
#include "run/progress_bar.h"
#include "run/rename_loop.h"
#include "run/texts/run_texts.h"

namespace tolvane {

namespace {

// The acts of a run: a dry run's on a model of the disk, a real run's on
// the disk, with the run's journal.
class RunActions {
public:
    RunActions(const RunSettings& settings, const NameIndex& names, RunHost& host) {
        if (settings.dryRun) {
            m_acts = std::make_unique<DryRunActions>(names);
            return;
        }
        auto disk = std::make_unique<DiskActions>(settings.sourceDir, settings.saveDir);
        JournalHeader header;
        header.mode = settings.mode;
        header.sourceDir = settings.sourceDir;
        header.saveDir = settings.saveDir;
        if (settings.mode == 3 || settings.mode == 4) header.startNumber = settings.sequence;
        const std::string folder = RunsFolder();
        SweepScratch(folder, settings.sourceDir, settings.saveDir);
        PruneJournals(folder);
        // A journal that fails once it exists stops the run instead; the
        // run says why.
        m_journal = std::make_unique<JournalWriter>(
            std::move(header), folder, [this, &host](const std::string& reason) {
                if (m_journal->Path().empty())
                    host.JournalUnavailable(std::string(kJournalFailedText) + "\r\n" + reason);
            });
        disk->NoteScratchIn(m_journal.get());
        m_acts = std::move(disk);
    }
    FileActions& Acts() { return *m_acts; }
    JournalWriter* Journal() { return m_journal.get(); }
    // Forces the journal's last lines to the disk.
    void Finish() {
        if (m_journal) m_journal->Finish();
    }

private:
    std::unique_ptr<JournalWriter> m_journal;
    std::unique_ptr<FileActions> m_acts;
};

}  // namespace

RunResult RunRename(const RunSettings& settings, CancelEvent& cancel, CFileList& fileList,
                    RunHost& host) {
    cancel.Reset();
    RunResult result;
    result.nextSequence = settings.sequence;
    NameIndex names;
    RunActions actions(settings, names, host);

    const std::string filter =
        BuildFilterText(settings.renameVideo, settings.photoFormats == PhotoFormats::More);
    fileList.Clear();
    // Copies are never collected again from a save folder below the source.
    fileList.LeaveOut(settings.saveDir);
    const std::uint32_t collected = fileList.Collect(settings.sourceDir, filter, true);
    // Keeping files together arranges the list group by group, without the
    // files left alone.
    const FileGroups groups =
        settings.keepTogether ? GroupTogether(fileList) : SidecarsOfEach(fileList);
    result.leftAlone = groups.leftAlone;
    const auto n = static_cast<std::uint32_t>(fileList.GetSize());

    if (collected == 0) {
        result.end = RunEnd::NothingFound;
        host.ShowNoFiles(std::string(kNoFilesText));
    } else {
        ProgressBar bar(host, n);
        MomentLookahead moments(fileList, settings.videoTime,
                                MomentLookahead::JobsFor(settings.jobs, n),
                                MomentLookahead::kWindow, settings.photoFormats);
        const RenameLoopParts parts{settings,          cancel, host, names, actions.Acts(),
                                    actions.Journal(), groups};
        RenameCollected(parts, fileList, moments, bar, result);
        // The copies are on disk before the run says it is done.
        const ActResult flushed = actions.Acts().Flush();
        if (flushed.status != ActStatus::Done && result.end != RunEnd::Failed) {
            host.ShowFailure(std::string(kFailureText), settings.saveDir, ErrorText(flushed.error));
            result.end = RunEnd::Failed;
        }
        bar.Fill();
    }

    actions.Finish();
    host.RunEnding();
    const std::string& folder = settings.saveDir.empty() ? settings.sourceDir : settings.saveDir;
    std::string summary = FormatSummary(result.doneCount, settings.mode, folder);
    if (settings.keepTogether)
        summary += "\r\n" + FormatKeptTogether(result.sidecarsMoved, result.leftAlone);
    host.SetSummary(summary);
    result.linksLeftOut = fileList.LinksLeftOut();
    result.unreadableFolders = fileList.UnreadableFolders().size();
    if (result.linksLeftOut > 0 || result.unreadableFolders > 0)
        host.ShowLeftOut(result.linksLeftOut, fileList.UnreadableFolders());
    if (result.sidecarsLeftBehind > 0) host.ShowSidecarsLeftBehind(result.sidecarsLeftBehind);
    host.SetStartNumber(std::to_string(result.nextSequence));
    host.ClearSaveFolder();
    host.RestoreStartCaption();
    if (!settings.saveDir.empty() && !settings.dryRun) host.OpenFolder(settings.saveDir);
    return result;
}

}  // namespace tolvane
