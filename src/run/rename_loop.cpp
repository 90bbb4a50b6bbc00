#include "run/rename_loop.h"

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
    std::optional<PlannedAct> act;  // none: the file keeps its name, or its name failed
    std::uint32_t sequenceAfter = 0;
};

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
            PlanningActions planner;
            JournaledActions listed(planner, *m_parts.journal, JournalSync::ByCaller);
            JournaledActions live(m_parts.acts, *m_parts.journal, JournalSync::EachAct);
            for (std::uint32_t next = 0; next < n && !m_ended;) {
                std::vector<PlannedFile> batch = Plan(next, planner, listed);
                next += static_cast<std::uint32_t>(batch.size());
                m_parts.journal->Sync();
                ActOn(batch, live);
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
            moment = ShotMomentOf(path, m_parts.settings.videoTime, m_parts.settings.photoFormats);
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

    std::vector<PlannedFile> Plan(std::uint32_t next, PlanningActions& planner,
                                  FileActions& listed) {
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
            file.outcome = NameFile(m_files.GetAt(i), file.moment, listed);
            file.act = planner.TakeAct();
            file.sequenceAfter = m_sequence;
            const bool failed = !file.outcome.ok;
            batch.push_back(std::move(file));
            if (failed) break;
        }
        return batch;
    }

    // Acts on the planned files in order. A file whose name something
    // outside the run took since it was planned is given a name again after
    // the rest of the batch, so that the journal lists the acts in the order
    // they happened, which is the order an undo reverses.
    void ActOn(const std::vector<PlannedFile>& batch, FileActions& live) {
        std::vector<const PlannedFile*> again;
        for (std::size_t k = 0; k < batch.size(); ++k) {
            // The user may have stopped the run while its batch was planned.
            if (m_ended || AskedToStop()) return RefuseFrom(batch, k);
            const PlannedFile& file = batch[k];
            const std::string& path = m_files.GetAt(file.index);
            // Each file's numbers follow the ones before it; they wrap past
            // 4294967295 to 0, so the later number is not the larger one.
            m_used = file.sequenceAfter;
            const ActResult act = Act(file);
            if (act.status == ActStatus::Taken) {
                again.push_back(&file);
                continue;
            }
            const bool acted = act.status == ActStatus::Done || !file.outcome.ok;
            Finished(path, acted ? file.outcome : RenameOutcome{false, {}, ErrorText(act.error)},
                     file.moment.source);
            if (m_ended) return RefuseFrom(batch, k + 1);
        }
        for (const PlannedFile* file : again) {
            if (AskedToStop()) return;
            const std::string& path = m_files.GetAt(file->index);
            const RenameOutcome outcome = NameFile(path, file->moment, live);
            m_used = m_sequence;
            Finished(path, outcome, file->moment.source);
            if (m_ended) return;
        }
    }

    // The planned act of a file; Done also when the file needs none, and
    // Failed with no error when its name could not be worked out.
    ActResult Act(const PlannedFile& file) {
        if (!file.outcome.ok) return {ActStatus::Failed, 0};
        if (!file.act) return {ActStatus::Done, 0};
        const PlannedAct& act = *file.act;
        const ActResult result =
            act.copy ? m_parts.acts.Copy(act.from, act.to) : m_parts.acts.Rename(act.from, act.to);
        if (result.status == ActStatus::Done) return result;
        m_parts.journal->Refused(act.to);
        if (result.status == ActStatus::Taken) {
            m_parts.names.Refused(FolderOf(act.to), NameOf(act.to));
        }
        return result;
    }

    void RefuseFrom(const std::vector<PlannedFile>& batch, std::size_t first) {
        for (std::size_t k = first; k < batch.size(); ++k)
            if (batch[k].act) m_parts.journal->Refused(batch[k].act->to);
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
