#include "run/rename_loop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/path_parts.h"
#include "run/acts/planning_actions.h"
#include "run/collect/extension_lists.h"
#include "run/journal/journaled_actions.h"
#include "run/moment/shot_moment.h"
#include "run/naming/group_name_builder.h"
#include "run/naming/name_builder.h"

namespace tolvane {

namespace {

// How one unit (a file, or a group kept together) ended: the new name of
// each of its files, in the order of UnitFiles, or the file that failed.
struct UnitOutcome {
    bool ok = false;
    std::vector<std::string> newPaths;
    std::string failedPath;
    Error error;
};

struct PlannedFile {
    std::uint32_t index = 0;  // the unit
    ShotMoment moment;
    std::uint32_t momentFile = 0;  // the file the moment is of
    UnitOutcome outcome;           // as planned
    std::vector<JournalAct> acts;  // listed; none: the files keep their names, or naming failed
    int unlisted = 0;              // the errno of why its acts could not be listed: they fail
    std::string unlistedPath;      // the file that could not be reached
    std::uint32_t sequenceAfter = 0;
};

JournalAct ToJournal(PlannedAct&& planned) {
    JournalAct act;
    act.kind = planned.copy ? ActKind::Copy : ActKind::Rename;
    act.from = std::move(planned.from);
    act.to = std::move(planned.to);
    return act;
}

class RenameLoop {
public:
    RenameLoop(const RenameLoopParts& parts, const CFileList& files, MomentLookahead& moments,
               ProgressBar& bar, RunResult& result)
        : m_parts(parts), m_files(files), m_moments(moments), m_bar(bar), m_result(result),
          m_together(parts.settings.keepTogether), m_sequence(parts.settings.sequence),
          m_used(parts.settings.sequence) {}

    void Run() {
        const auto n = static_cast<std::uint32_t>(m_together ? m_parts.groups.groups.size()
                                                             : m_files.GetSize());
        std::size_t limit = kFirstActBatch;
        for (std::uint32_t next = 0; next < n && !m_ended;) {
            Plan(next, n, limit);
            next += static_cast<std::uint32_t>(m_batch.size());
            limit = std::min(kActBatchGrowth * limit, kLargestActBatch);
            if (!m_parts.acts.Sync()) {
                JournalBroke();
                break;
            }
            ActOn(m_batch);
        }
        m_result.nextSequence = m_used;
    }

private:
    bool AskedToStop() {
        if (!m_parts.cancel.IsSet()) return false;
        m_parts.cancel.Reset();
        if (!m_parts.host.AskStop()) return false;
        m_result.end = RunEnd::Stopped;
        m_ended = true;
        return true;
    }

    // The journal failed once it existed: no act may happen any more.
    void JournalBroke() {
        m_parts.host.ShowFailure(m_parts.acts.JournalPath(), m_parts.acts.JournalError());
        m_result.end = RunEnd::Failed;
        m_ended = true;
    }

    // The files of a unit: a group's members, then its sidecars.
    std::vector<GroupFile> UnitFiles(std::uint32_t unit) const {
        if (!m_together) {
            const std::string& path = m_files.GetAt(unit);
            return {{path, std::string(ExtensionOf(path))}};
        }
        const FileGroup& group = m_parts.groups.groups[unit];
        std::vector<GroupFile> files;
        for (std::uint32_t i = group.first; i < group.first + group.count; ++i) {
            const std::string& path = m_files.GetAt(i);
            files.push_back({path, std::string(ExtensionOf(path))});
        }
        for (const Sidecar& sidecar : group.sidecars) files.push_back({sidecar.path, sidecar.tail});
        return files;
    }

    void Finished(std::uint32_t unit, const UnitOutcome& outcome, MomentSource source) {
        if (!outcome.ok) {
            m_parts.host.ShowFailure(outcome.failedPath, outcome.error);
            m_result.end = RunEnd::Failed;
            m_ended = true;
            return;
        }
        if (!m_together) {
            const std::string& path = m_files.GetAt(unit);
            ++m_result.doneCount;
            m_bar.FileDone(m_result.doneCount);
            m_parts.host.FileDone(path, outcome.newPaths[0], source);
            if (outcome.newPaths[0] != path) {
                const FileGroup& alone = m_parts.groups.groups[unit];
                m_result.sidecarsLeftBehind += static_cast<std::uint32_t>(alone.sidecars.size());
                m_result.companionsLeftBehind += alone.companions;
            }
            return;
        }
        const std::vector<GroupFile> files = UnitFiles(unit);
        const std::uint32_t members = m_parts.groups.groups[unit].count;
        for (std::size_t k = 0; k < files.size(); ++k) {
            if (k < members) {
                ++m_result.doneCount;
                m_bar.FileDone(m_result.doneCount);
            } else {
                ++m_result.sidecarsMoved;
            }
            m_parts.host.FileDone(files[k].path, outcome.newPaths[k], source);
        }
    }

    UnitOutcome NameUnit(std::uint32_t unit, const ShotMoment& moment, FileActions& acts) {
        const RunSettings& s = m_parts.settings;
        if (!m_together) {
            const std::string& path = m_files.GetAt(unit);
            RenameOutcome one = RenameOneFile(path, moment, s.mode, s.prefix, &m_sequence,
                                              s.saveDir, m_parts.names, acts);
            UnitOutcome outcome{one.ok, {}, one.ok ? std::string() : path, one.error};
            outcome.newPaths.push_back(std::move(one.newPath));
            return outcome;
        }
        GroupOutcome group =
            RenameGroup(UnitFiles(unit), m_parts.groups.groups[unit].hasPhoto, moment, s.mode,
                        s.prefix, &m_sequence, s.saveDir, m_parts.names, acts);
        return {group.ok, std::move(group.newPaths), std::move(group.failedPath), group.error};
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
        if (moment.unreadable) m_parts.host.ContentUnreadable(path, moment.unreadable);
        return moment;
    }

    // The moment of a unit, and the file it is of: a group's is its
    // leader's, the first member with an EXIF shot date, else its first
    // member (members come in leader order).
    std::optional<ShotMoment> UnitMoment(std::uint32_t unit, std::uint32_t& momentFile) {
        momentFile = unit;
        if (!m_together) return TakeMoment(unit);
        const FileGroup& group = m_parts.groups.groups[unit];
        std::optional<ShotMoment> leader;
        for (std::uint32_t i = group.first; i < group.first + group.count; ++i) {
            std::optional<ShotMoment> moment = TakeMoment(i);
            if (!moment) return std::nullopt;
            const bool exif = moment->source == MomentSource::Exif && !moment->text.empty();
            if (!leader || (exif && leader->source != MomentSource::Exif)) {
                leader = std::move(moment);
                momentFile = i;
            }
        }
        return leader;
    }

    // Works out the names of the next units into the batch and lists their
    // acts, each stamped as its file was opened for its moment, else as it
    // is now; a unit one of whose files cannot be reached any more has none
    // of its acts listed, and fails when its turn comes.
    void Plan(std::uint32_t next, std::uint32_t n, std::size_t limit) {
        PlanningActions& planner = m_parts.acts.Planner();
        std::vector<PlannedFile>& batch = m_batch;
        batch.clear();
        batch.reserve(limit);
        const auto deadline = std::chrono::steady_clock::now() + kActBatchTime;
        for (std::uint32_t i = next; i < n && batch.size() < limit; ++i) {
            // A stop is asked about before the next act, not after a whole batch.
            if (!batch.empty() && m_parts.cancel.IsSet()) break;
            if (!batch.empty() && std::chrono::steady_clock::now() > deadline) break;
            PlannedFile file;
            std::optional<ShotMoment> moment = UnitMoment(i, file.momentFile);
            if (!moment) break;
            file.index = i;
            file.moment = std::move(*moment);
            file.outcome = NameUnit(i, file.moment, planner);
            const std::string& momentPath = m_files.GetAt(file.momentFile);
            for (PlannedAct& planned : planner.TakeActs()) {
                JournalAct act = ToJournal(std::move(planned));
                const FileIdentity* opened =
                    file.moment.opened && act.from == momentPath ? &*file.moment.opened : nullptr;
                const ActResult stamped = m_parts.acts.Stamp(act, opened);
                if (stamped.status != ActStatus::Done) {
                    file.unlisted = stamped.error;
                    file.unlistedPath = act.from;
                    file.acts.clear();
                    break;
                }
                file.acts.push_back(std::move(act));
            }
            bool listed = true;
            for (const JournalAct& act : file.acts) listed = listed && m_parts.acts.List(act);
            if (!listed) break;  // Sync says the journal broke
            file.sequenceAfter = m_sequence;
            const bool failed = !file.outcome.ok || file.unlisted != 0;
            batch.push_back(std::move(file));
            if (failed) break;
        }
    }

    // Acts on the planned units in order. A unit one of whose names
    // something outside the run took since it was planned is given its names
    // again after the rest of the batch, so that the journal lists the acts
    // in the order they happened, which is the order an undo reverses.
    void ActOn(const std::vector<PlannedFile>& batch) {
        std::vector<const PlannedFile*> again;
        ActsListedOneByOne live(m_parts.acts);
        for (std::size_t k = 0; k < batch.size(); ++k) {
            // The user may have stopped the run while its batch was planned.
            if (m_ended || AskedToStop()) return RefuseFrom(batch, k);
            const PlannedFile& file = batch[k];
            // Each file's numbers follow the ones before it; they wrap past
            // 4294967295 to 0, so the later number is not the larger one.
            m_used = file.sequenceAfter;
            const ActResult act = Act(file, live);
            if (act.status == ActStatus::Taken) {
                again.push_back(&file);
                continue;
            }
            if (act.status == ActStatus::Done || !file.outcome.ok) {
                Finished(file.index, file.outcome, file.moment.source);
            } else {
                Finished(file.index, {false, {}, m_failedPath, Error::System(act.error)},
                         file.moment.source);
            }
            if (m_parts.acts.Broken()) return JournalBroke();
            if (m_ended) return RefuseFrom(batch, k + 1);
        }
        for (const PlannedFile* file : again) {
            if (AskedToStop()) return;
            const UnitOutcome outcome = NameUnit(file->index, file->moment, live);
            if (m_parts.acts.Broken()) return JournalBroke();
            m_used = m_sequence;
            Finished(file->index, outcome, file->moment.source);
            if (m_ended) return;
        }
    }

    // The planned acts of a unit, in order; Done also when it needs none, and
    // Failed with no error when its names could not be worked out. When one
    // act does not happen, the unit's acts done before it are taken back
    // through live (each listed first), and the rest are marked refused: the
    // unit is then as it was.
    ActResult Act(const PlannedFile& file, FileActions& live) {
        if (!file.outcome.ok) return {ActStatus::Failed, 0};
        if (file.unlisted != 0) {
            m_failedPath = file.unlistedPath;
            return {ActStatus::Failed, file.unlisted};
        }
        for (std::size_t k = 0; k < file.acts.size(); ++k) {
            const JournalAct& act = file.acts[k];
            const ActResult result = m_parts.acts.Perform(act);
            if (result.status == ActStatus::Done) continue;
            m_failedPath = act.from;
            for (std::size_t later = k; later < file.acts.size(); ++later) {
                if (later > k) m_parts.acts.Drop(file.acts[later]);
                if (m_together) Unplanned(file.acts[later]);
            }
            if (result.status == ActStatus::Taken)
                m_parts.names.Refused(FolderOf(act.to), NameOf(act.to));
            const ActResult back = TakeBack(file.acts, k, live);
            return back.status == ActStatus::Done ? result : back;
        }
        return {ActStatus::Done, 0};
    }

    // The name index as if the planned act had not been planned.
    void Unplanned(const JournalAct& act) {
        m_parts.names.Vacated(FolderOf(act.to), NameOf(act.to));
        if (act.kind == ActKind::Rename)
            m_parts.names.Created(FolderOf(act.from), NameOf(act.from));
    }

    // Takes back the first `done` acts, last first.
    ActResult TakeBack(const std::vector<JournalAct>& acts, std::size_t done, FileActions& live) {
        while (done > 0) {
            const JournalAct& act = acts[--done];
            const ActResult back = act.kind == ActKind::Copy ? live.RemoveCopy(act.from, act.to)
                                                             : live.Rename(act.to, act.from);
            if (back.status != ActStatus::Done) {
                m_failedPath = act.to;
                return {ActStatus::Failed, back.status == ActStatus::Taken ? EEXIST : back.error};
            }
            Unplanned(act);
        }
        return {ActStatus::Done, 0};
    }

    void RefuseFrom(const std::vector<PlannedFile>& batch, std::size_t first) {
        for (std::size_t k = first; k < batch.size(); ++k)
            for (const JournalAct& act : batch[k].acts) m_parts.acts.Drop(act);
    }

    const RenameLoopParts& m_parts;
    const CFileList& m_files;
    MomentLookahead& m_moments;
    ProgressBar& m_bar;
    RunResult& m_result;
    const bool m_together;
    std::uint32_t m_sequence;  // the next number a candidate name takes
    std::uint32_t m_used;      // the next number, should the run end now
    std::string m_failedPath;  // the file of the last act that did not happen
    // The units planned and listed, not yet acted on; kept from batch to
    // batch, so that its memory is not asked for again each time.
    std::vector<PlannedFile> m_batch;
    bool m_ended = false;
};

}  // namespace

void RenameCollected(const RenameLoopParts& parts, const CFileList& files, MomentLookahead& moments,
                     ProgressBar& bar, RunResult& result) {
    RenameLoop(parts, files, moments, bar, result).Run();
}

}  // namespace tolvane
