#include "run/rename_loop.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/path_parts.h"
#include "run/acts/planning_actions.h"
#include "run/journal/journaled_actions.h"
#include "run/moment/shot_moment.h"
#include "run/naming/name_builder.h"
#include "run/texts/run_texts.h"

namespace tolvane {

namespace {

struct PlannedFile {
    std::uint32_t index = 0;
    ShotMoment moment;
    RenameOutcome outcome;          // as planned
    std::optional<JournalAct> act;  // listed; none: the file keeps its name, or its name failed
    int unlisted = 0;               // the errno of why its act could not be listed: the act fails
    std::uint32_t sequenceAfter = 0;
};

JournalAct ToJournal(const PlannedAct& planned) {
    JournalAct act;
    act.kind = planned.copy ? ActKind::Copy : ActKind::Rename;
    act.from = planned.from;
    act.to = planned.to;
    return act;
}

class RenameLoop {
public:
    RenameLoop(const RenameLoopParts& parts, const CFileList& files, MomentLookahead& moments,
               ProgressBar& bar, RunResult& result)
        : m_parts(parts), m_files(files), m_moments(moments), m_bar(bar), m_result(result),
          m_sequence(parts.settings.sequence), m_used(parts.settings.sequence) {}

    void Run() {
        const auto n = static_cast<std::uint32_t>(m_files.GetSize());
        if (!m_parts.journal) {
            for (std::uint32_t i = 0; i < n && !m_ended; ++i) DoAtOnce(i);
        } else {
            JournaledActions journaled(m_parts.acts, *m_parts.journal);
            for (std::uint32_t next = 0; next < n && !m_ended;) {
                std::vector<PlannedFile> batch = Plan(next, journaled);
                next += static_cast<std::uint32_t>(batch.size());
                if (!journaled.Sync()) {
                    JournalBroke();
                    break;
                }
                ActOn(batch, journaled);
            }
        }
        m_result.nextSequence = m_used;
    }

private:
    bool AskedToStop() {
        if (!m_parts.cancel.IsSet()) return false;
        m_parts.cancel.Reset();
        if (!m_parts.host.AskStop(std::string(kStopQuestion))) return false;
        m_result.end = RunEnd::Stopped;
        m_ended = true;
        return true;
    }

    // The journal failed once it existed: no act may happen any more.
    void JournalBroke() {
        JournalWriter& journal = *m_parts.journal;
        m_parts.host.ShowFailure(std::string(kFailureText), journal.Path(),
                                 ErrorText(journal.Error()));
        m_result.end = RunEnd::Failed;
        m_ended = true;
    }

    void Finished(const std::string& path, const RenameOutcome& outcome, MomentSource source) {
        if (!outcome.ok) {
            m_parts.host.ShowFailure(std::string(kFailureText), path, outcome.reason);
            m_result.end = RunEnd::Failed;
            m_ended = true;
            return;
        }
        ++m_result.doneCount;
        m_bar.FileDone(m_result.doneCount);
        m_parts.host.FileDone(path, outcome.newPath, source);
    }

    RenameOutcome NameFile(const std::string& path, const ShotMoment& moment, FileActions& acts) {
        return RenameOneFile(path, moment, m_parts.settings.mode, m_parts.settings.prefix,
                             &m_sequence, m_parts.settings.saveDir, m_parts.names, acts);
    }

    // The moment of file i, taken once. A signal that broke off the reading
    // of its head is the stop arriving while the read waited: nothing when
    // the user stops, and the file is left as it is. Any other signal only
    // costs the file a second reading. A head that could not be read is said
    // to the host.
    std::optional<ShotMoment> TakeMoment(std::uint32_t i) {
        const std::string& path = m_files.GetAt(i);
        ShotMoment moment = m_moments.Take(i);
        while (moment.interrupted) {
            if (AskedToStop()) return std::nullopt;
            moment = ShotMomentOf(path, m_parts.settings.videoTime);
        }
        if (!moment.unreadReason.empty()) m_parts.host.ContentUnreadable(path, moment.unreadReason);
        return moment;
    }

    void DoAtOnce(std::uint32_t i) {
        if (AskedToStop()) return;
        const std::string& path = m_files.GetAt(i);
        const std::optional<ShotMoment> taken = TakeMoment(i);
        if (!taken) return;
        const ShotMoment& moment = *taken;
        const RenameOutcome outcome = NameFile(path, moment, m_parts.acts);
        m_used = m_sequence;
        Finished(path, outcome, moment.source);
    }

    // Works out the names of the next files and lists their acts, each
    // stamped as its file is now; a file that cannot be reached any more is
    // not listed, and fails when its turn comes.
    std::vector<PlannedFile> Plan(std::uint32_t next, JournaledActions& journaled) {
        PlanningActions planner;
        std::vector<PlannedFile> batch;
        const auto n = static_cast<std::uint32_t>(m_files.GetSize());
        for (std::uint32_t i = next; i < n && batch.size() < kActBatch; ++i) {
            // A stop is asked about before the next act, not after a whole batch.
            if (!batch.empty() && m_parts.cancel.IsSet()) break;
            std::optional<ShotMoment> moment = TakeMoment(i);
            if (!moment) break;
            PlannedFile file;
            file.index = i;
            file.moment = std::move(*moment);
            file.outcome = NameFile(m_files.GetAt(i), file.moment, planner);
            if (const std::optional<PlannedAct> planned = planner.TakeAct()) {
                JournalAct act = ToJournal(*planned);
                const ActResult stamped = journaled.Stamp(act);
                if (stamped.status != ActStatus::Done) {
                    file.unlisted = stamped.error;
                } else {
                    if (!journaled.List(act)) break;  // Sync says the journal broke
                    file.act = std::move(act);
                }
            }
            file.sequenceAfter = m_sequence;
            const bool failed = !file.outcome.ok || file.unlisted != 0;
            batch.push_back(std::move(file));
            if (failed) break;
        }
        return batch;
    }

    // Acts on the planned files in order. A file whose name something
    // outside the run took since it was planned is given a name again after
    // the rest of the batch, so that the journal lists the acts in the order
    // they happened, which is the order an undo reverses.
    void ActOn(const std::vector<PlannedFile>& batch, JournaledActions& journaled) {
        std::vector<const PlannedFile*> again;
        for (std::size_t k = 0; k < batch.size(); ++k) {
            // The user may have stopped the run while its batch was planned.
            if (m_ended || AskedToStop()) return RefuseFrom(batch, k, journaled);
            const PlannedFile& file = batch[k];
            const std::string& path = m_files.GetAt(file.index);
            m_used = std::max(m_used, file.sequenceAfter);
            const ActResult act = Act(file, journaled);
            if (act.status == ActStatus::Taken) {
                again.push_back(&file);
                continue;
            }
            const bool acted = act.status == ActStatus::Done || !file.outcome.ok;
            Finished(path, acted ? file.outcome : RenameOutcome{false, {}, ErrorText(act.error)},
                     file.moment.source);
            if (m_ended) return RefuseFrom(batch, k + 1, journaled);
        }
        ActsListedOneByOne live(journaled);
        for (const PlannedFile* file : again) {
            if (AskedToStop()) return;
            const std::string& path = m_files.GetAt(file->index);
            const RenameOutcome outcome = NameFile(path, file->moment, live);
            if (m_parts.journal->Broken()) return JournalBroke();
            m_used = std::max(m_used, m_sequence);
            Finished(path, outcome, file->moment.source);
            if (m_ended) return;
        }
    }

    // The planned act of a file; Done also when the file needs none, and
    // Failed with no error when its name could not be worked out.
    ActResult Act(const PlannedFile& file, JournaledActions& journaled) {
        if (!file.outcome.ok) return {ActStatus::Failed, 0};
        if (file.unlisted != 0) return {ActStatus::Failed, file.unlisted};
        if (!file.act) return {ActStatus::Done, 0};
        const ActResult result = journaled.Perform(*file.act);
        if (result.status == ActStatus::Taken)
            m_parts.names.Refused(FolderOf(file.act->to), NameOf(file.act->to));
        return result;
    }

    void RefuseFrom(const std::vector<PlannedFile>& batch, std::size_t first,
                    JournaledActions& journaled) {
        for (std::size_t k = first; k < batch.size(); ++k)
            if (batch[k].act) journaled.Drop(*batch[k].act);
    }

    const RenameLoopParts& m_parts;
    const CFileList& m_files;
    MomentLookahead& m_moments;
    ProgressBar& m_bar;
    RunResult& m_result;
    std::uint32_t m_sequence;  // the next number a candidate name takes
    std::uint32_t m_used;      // the next number, should the run end now
    bool m_ended = false;
};

}  // namespace

void RenameCollected(const RenameLoopParts& parts, const CFileList& files, MomentLookahead& moments,
                     ProgressBar& bar, RunResult& result) {
    RenameLoop(parts, files, moments, bar, result).Run();
}

}  // namespace tolvane
