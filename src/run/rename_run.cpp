#include "run/rename_run.h"

#include <ctime>
#include <memory>
#include <optional>

#include "run/acts/disk_actions.h"
#include "run/acts/dry_run_actions.h"
#include "run/acts/name_index.h"
#include "run/collect/file_groups.h"
#include "run/formats/file_formats.h"
#include "run/journal/dry_run_strategy.h"
#include "run/journal/earlier_copies.h"
#include "run/journal/group_settling.h"
#include "run/journal/journal_folder.h"
#include "run/journal/journaled_actions.h"
#include "run/journal/scratch_sweep.h"
#include "run/moment/dated_sidecars.h"
#include "run/moment/moment_lookahead.h"
#include "run/moment/shot_moment.h"
#include "run/progress_bar.h"
#include "run/rename_loop.h"

namespace tolvane {

namespace {

// The acts of a run: a dry run's on a model of the disk, a real run's on
// the disk, listed in the run's journal first.
class RunActions {
public:
    RunActions(const RunSettings& settings, const NameIndex& names, RunHost& host, Disk* disk)
        : m_disk(disk) {
        if (settings.dryRun) {
            m_model = std::make_unique<DryRunActions>(names, settings.sourceDir, settings.saveDir);
            m_strategy = std::make_unique<DryRunStrategy>(*m_model);
            return;
        }
        JournalHeader header;
        header.mode = NumberOf(settings.mode);
        header.sourceDir = settings.sourceDir;
        header.saveDir = settings.saveDir;
        if (IsNumbered(settings.mode)) header.startNumber = settings.sequence;
        header.shiftSeconds = settings.shiftSeconds;
        header.shiftCamera = settings.shiftCamera;
        if (settings.zone) header.zone = settings.zone->Text();
        const std::string folder = RunsFolder();
        SweepScratch(folder, settings.sourceDir, settings.saveDir);
        m_groupsSettled = SettleKilledGroups(folder, settings.sourceDir, settings.saveDir);
        PruneJournals(folder);
        // A journal that fails once it exists stops the run instead; the
        // run says why.
        m_journal = std::make_unique<JournalWriter>(
            std::move(header), folder, [this, &host](const std::string& path, const Error& error) {
                if (m_journal->Path().empty()) host.JournalUnavailable(path, error);
            });
        m_strategy = std::make_unique<JournaledActions>(*m_disk, *m_journal);
    }
    ActStrategy& Strategy() { return *m_strategy; }
    // Puts the copies made on disk; a dry run made none.
    ActResult Flush() { return m_model ? ActResult{ActStatus::Done, 0} : m_disk->Flush(); }
    // Forces the journal's last lines to the disk; one of a run that ended
    // before its last file says so.
    void Finish(bool endedEarly) {
        if (!m_journal) return;
        if (endedEarly) m_journal->Stopped();
        m_journal->Finish();
    }
    std::uint32_t GroupsSettled() const { return m_groupsSettled; }

private:
    std::uint32_t m_groupsSettled = 0;
    Disk* m_disk;
    std::unique_ptr<DryRunActions> m_model;
    std::unique_ptr<JournalWriter> m_journal;
    std::unique_ptr<ActStrategy> m_strategy;
};

RunResult RunWith(const RunSettings& settings, CancelEvent& cancel, CFileList& fileList,
                  RunHost& host, Disk* disk) {
    RunResult result;
    result.nextSequence = settings.sequence;
    NameIndex names;
    // Files kept together share a stem: no other file may take one in use.
    if (settings.keepTogether) names.TrackStems();
    RunActions actions(settings, names, host, disk);
    result.groupsSettled = actions.GroupsSettled();

    const std::string filter =
        BuildFilterText(settings.renameVideo, settings.photoFormats == PhotoFormats::More);
    fileList.Clear();
    // Copies are never collected again from a save folder below the source.
    fileList.LeaveOut(settings.saveDir);
    fileList.WalkAllFolders(settings.allFolders);
    // A run in place names each file among the names of its own folder,
    // which the collection lists anyway.
    fileList.KeepListings(settings.saveDir.empty());
    const std::uint32_t collected = fileList.Collect(settings.sourceDir, filter, true);
    // Numbering in shot order takes each folder's files at once.
    if (settings.shotOrder) fileList.GatherFolders();
    for (FolderListing& listing : fileList.TakeListings())
        names.Seed(std::move(listing.folder), std::move(listing.names));
    // Keeping files together arranges the list group by group, without the
    // files left alone.
    const FileGroups groups = settings.keepTogether
                                  ? GroupTogether(fileList, !settings.saveDir.empty())
                                  : SidecarsOfEach(fileList);
    result.leftAlone = groups.leftAlone;
    result.copiedAlone = groups.copiedAlone;
    const auto n = static_cast<std::uint32_t>(fileList.GetSize());

    if (collected == 0) {
        result.end = RunEnd::NothingFound;
        host.ShowNoFiles();
    } else {
        ProgressBar bar(host, n);
        MomentRules rules = MomentRules::Of(settings);
        std::optional<DatedSidecars> sidecars;
        if (settings.moreDates) {
            sidecars.emplace(fileList.Companions());
            rules.moreDates = &*sidecars;
            rules.now = FileTime{static_cast<std::int64_t>(std::time(nullptr))};
        }
        // The auto zone knows the run's photos that state their offset
        // before any moment known only in UTC is shown.
        std::optional<OffsetPhotos> offsetPhotos;
        if (settings.zone && settings.zone->IsAuto()) {
            offsetPhotos.emplace(OffsetPhotosOf(
                fileList, rules, MomentLookahead::JobsFor(settings.jobs, n), cancel));
            rules.offsetPhotos = &*offsetPhotos;
        }
        MomentLookahead moments(fileList, rules, MomentLookahead::JobsFor(settings.jobs, n));
        std::optional<EarlierCopies> earlier;
        if (settings.skipCopied && !settings.saveDir.empty())
            earlier.emplace(RunsFolder(), settings.sourceDir, settings.saveDir);
        const RenameLoopParts parts{settings,
                                    cancel,
                                    host,
                                    names,
                                    actions.Strategy(),
                                    groups,
                                    earlier ? &*earlier : nullptr};
        RenameCollected(parts, fileList, moments, bar, result);
        // The copies are on disk before the run says it is done.
        const ActResult flushed = actions.Flush();
        if (flushed.status != ActStatus::Done && result.end != RunEnd::Failed) {
            host.ShowFailure(settings.saveDir, Error::System(flushed.error));
            result.end = RunEnd::Failed;
        }
        bar.Fill();
    }

    actions.Finish(result.end == RunEnd::Stopped || result.end == RunEnd::Failed);
    result.linksLeftOut = fileList.LinksLeftOut();
    result.unreadableFolders = fileList.UnreadableFolders().size();
    result.systemFoldersSkipped = fileList.SystemFoldersSkipped();
    host.RunEnded(RunReport{result, settings, fileList.UnreadableFolders()});
    return result;
}

}  // namespace

RunResult RunRename(const RunSettings& settings, CancelEvent& cancel, CFileList& fileList,
                    RunHost& host) {
    if (settings.dryRun) return RunWith(settings, cancel, fileList, host, nullptr);
    DiskActions disk(settings.sourceDir, settings.saveDir);
    return RunWith(settings, cancel, fileList, host, &disk);
}

RunResult RunRename(const RunSettings& settings, CancelEvent& cancel, CFileList& fileList,
                    RunHost& host, Disk& disk) {
    return RunWith(settings, cancel, fileList, host, &disk);
}

}  // namespace tolvane
