#include "run/rename_loop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/file_ops.h"
#include "platform/path_parts.h"
#include "run/acts/planning_actions.h"
#include "run/acts/take_back.h"
#include "run/formats/file_formats.h"
#include "run/journal/journaled_actions.h"
#include "run/moment/shot_moment.h"
#include "run/naming/group_name_builder.h"
#include "run/naming/name_parts.h"
#include "run/naming/naming_unit.h"
#include "run/settings/name_pattern.h"

namespace tolvane {

namespace {

// How one unit (a file, or a group kept together) ended: the new name of
// each of its files, in the order of UnitFiles, or the file that failed.
struct UnitOutcome {
    bool ok = false;
    std::vector<std::string> newPaths;
    std::string failedPath;
    Error error;
    bool present = false;  // copying: its bytes lie under its names already
};

struct PlannedFile {
    NamingUnit unit;
    std::string target;  // the folder its copies go to; empty in place
    // The folders below the save folder its copies need that the run makes
    // first, outermost first.
    std::vector<JournalAct> folders;
    UnitOutcome outcome;  // as planned
    // Copying with skipCopied: the copy of each member already in the save
    // folder; none when the unit is to be copied.
    std::vector<std::string> copiedAs;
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
          m_together(parts.settings.keepTogether),
          m_pattern(PresetPattern(parts.settings.mode, parts.settings.prefix)),
          m_sequence(parts.settings.sequence), m_used(parts.settings.sequence) {
        if (parts.settings.saveDir.empty())
            PlanLeaving();
        else if (!parts.settings.dateFolders)
            // Every name of the run lands in the save folder.
            parts.names.Expect(parts.settings.saveDir, files.GetSize());
    }

    void Run() {
        std::size_t limit = kFirstActBatch;
        while (!m_ended && (!m_ready.empty() || m_nextGroup < m_parts.groups.Size())) {
            Plan(limit);
            limit = std::min(kActBatchGrowth * limit, kLargestActBatch);
            if (!m_parts.acts.Sync()) {
                JournalBroke();
                break;
            }
            ActOn(m_batch);
            LeaveFolders();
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

    // The unit of a group's files named as one, with the moment it takes.
    NamingUnit UnitOf(const GroupRef& group, ShotMoment moment, std::uint32_t momentFile) const {
        NamingUnit unit;
        unit.members = group.count;
        unit.hasPhoto = group.hasPhoto;
        unit.moment = std::move(moment);
        unit.momentFile = momentFile;
        for (std::uint32_t i = group.first; i < group.first + group.count; ++i) {
            const std::string& path = m_files.GetAt(i);
            unit.files.push_back({path, std::string(ExtensionOf(path))});
        }
        if (m_together)
            for (const Sidecar& sidecar : group.sidecars)
                unit.files.push_back({sidecar.path, sidecar.tail});
        else {
            unit.sidecarsLeft = static_cast<std::uint32_t>(group.sidecars.size());
            unit.companionsLeft = group.companions;
        }
        return unit;
    }

    // A member taken out of its group, named on its own by its own moment.
    NamingUnit LoneMember(std::uint32_t i, ShotMoment moment) const {
        NamingUnit unit;
        const std::string& path = m_files.GetAt(i);
        unit.files.push_back({path, std::string(ExtensionOf(path))});
        unit.members = 1;
        unit.hasPhoto = MemberKindOf(path) < MemberKind::Video;
        unit.moment = std::move(moment);
        unit.momentFile = i;
        return unit;
    }

    // In place, each group's names go to its own folder, and a folder's
    // groups may come in more than one run (a walk lists a subfolder between
    // a folder's files): the run leaves a folder for good after the last
    // group of its last run. Lists those groups, in order.
    void PlanLeaving() {
        const FileGroups& groups = m_parts.groups;
        std::unordered_map<std::string_view, std::size_t> last;
        for (std::size_t g = 0; g < groups.Size(); ++g) {
            const std::string_view folder = m_files.FolderAt(groups.At(g).first);
            if (g + 1 == groups.Size() || m_files.FolderAt(groups.At(g + 1).first) != folder)
                last[folder] = g;
        }
        for (const auto& [folder, group] : last)
            m_leaving.push_back({group, TargetFolderOf(groups.At(group))});
        std::sort(m_leaving.begin(), m_leaving.end(), [](const FolderLeft& a, const FolderLeft& b) {
            return a.lastGroup < b.lastGroup;
        });
    }

    // Tells the name index of each folder the run is done with: every unit
    // of its groups is acted on. The units still ready come from the groups
    // of the last take.
    void LeaveFolders() {
        const std::size_t done = m_ready.empty() ? m_nextGroup : m_takeStart;
        while (m_nextLeaving < m_leaving.size() && m_leaving[m_nextLeaving].lastGroup < done)
            m_parts.names.Forget(m_leaving[m_nextLeaving++].folder);
    }

    // The units of the next group: the group as one, less each member whose
    // own moment from its content lies more than a minute away from its
    // leader's, which is a unit of its own (a camera's numbers wrap, so one
    // stem can name files of different shots). A group's moment is its
    // leader's: the first member with an EXIF shot date, else its first
    // member (members come in leader order). False when the run stopped.
    bool TakeGroup(std::vector<NamingUnit>& units) {
        const GroupRef group = m_parts.groups.At(m_nextGroup++);
        std::vector<ShotMoment> moments;
        std::uint32_t leader = 0;
        for (std::uint32_t k = 0; k < group.count; ++k) {
            std::optional<ShotMoment> moment = TakeMoment(group.first + k);
            if (!moment) return false;
            const bool exif = moment->source == MomentSource::Exif && moment->moment;
            if (k > 0 && exif && moments[leader].source != MomentSource::Exif) leader = k;
            moments.push_back(std::move(*moment));
        }
        const ShotMoment& lead = moments[leader];
        std::vector<NamingUnit> apart;
        std::vector<std::uint32_t> kept;
        for (std::uint32_t k = 0; k < group.count; ++k) {
            if (k != leader && IsContentMoment(lead) && IsContentMoment(moments[k]) &&
                !ShotTogether(*lead.moment, *moments[k].moment)) {
                apart.push_back(LoneMember(group.first + k, std::move(moments[k])));
                ++m_result.notShotTogether;
            } else {
                kept.push_back(k);
            }
        }
        NamingUnit unit = UnitOf(group, std::move(moments[leader]), group.first + leader);
        if (!apart.empty()) {
            std::vector<GroupFile> files;
            unit.hasPhoto = false;
            for (const std::uint32_t k : kept) {
                files.push_back(std::move(unit.files[k]));
                unit.hasPhoto =
                    unit.hasPhoto || MemberKindOf(files.back().path) < MemberKind::Video;
            }
            for (std::size_t f = group.count; f < unit.files.size(); ++f)
                files.push_back(std::move(unit.files[f]));
            unit.files = std::move(files);
            unit.members = static_cast<std::uint32_t>(kept.size());
        }
        SayUnreadable(unit);
        units.push_back(std::move(unit));
        for (NamingUnit& alone : apart) {
            SayUnreadable(alone);
            units.push_back(std::move(alone));
        }
        return true;
    }

    // The folder a group's names go to: its own in place, else the save
    // folder, the same for every group.
    std::string TargetFolderOf(const GroupRef& group) const {
        return m_parts.settings.saveDir.empty() ? FolderOf(m_files.GetAt(group.first)) : "";
    }

    // Readies the next units to be named: the next group's, or, numbering
    // in shot order, those of every group of the next target folder, in the
    // order they were shot. False when the run stopped.
    bool TakeReady() {
        std::vector<NamingUnit> units;
        m_takeStart = m_nextGroup;
        if (!m_parts.settings.shotOrder) {
            if (!TakeGroup(units)) return false;
        } else {
            const FileGroups& groups = m_parts.groups;
            const std::string folder = TargetFolderOf(groups.At(m_nextGroup));
            while (m_nextGroup < groups.Size() && TargetFolderOf(groups.At(m_nextGroup)) == folder)
                if (!TakeGroup(units)) return false;
            SortByShotMoment(units);
        }
        for (NamingUnit& unit : units) m_ready.push_back(std::move(unit));
        return true;
    }

    // The copy an earlier run made of each member, or none when one member
    // has none: a group is left out only as a whole. Its sidecars belong
    // beside the copy of its first member, under its stem: sidecars gets
    // the copies to make of those not there with their bytes; a name there
    // that another file holds (an older sidecar) has the group copied anew.
    std::vector<std::string> EarlierCopiesOf(const NamingUnit& unit,
                                             std::vector<JournalAct>& sidecars) const {
        std::vector<std::string> copies;
        if (!m_parts.earlierCopies) return copies;
        EarlierCopies& earlier = *m_parts.earlierCopies;
        const std::string& momentPath = m_files.GetAt(unit.momentFile);
        for (std::uint32_t k = 0; k < unit.members; ++k) {
            const std::string& path = unit.files[k].path;
            const bool own = path == momentPath;
            std::string copy =
                earlier.CopyOf(path, own ? unit.moment : ShotMoment(), m_moments.Rules(),
                               own ? unit.moment.opened : std::nullopt);
            if (copy.empty()) return {};
            copies.push_back(std::move(copy));
        }
        if (unit.files.size() == unit.members) return copies;
        const std::string name = NameOf(copies[0]);
        const std::string& tail = unit.files[0].tail;
        if (!name.ends_with(tail)) return {};
        const std::string stem =
            FolderOf(copies[0]) + '/' + name.substr(0, name.size() - tail.size());
        for (std::size_t k = unit.members; k < unit.files.size(); ++k) {
            const std::string beside = stem + unit.files[k].tail;
            if (earlier.Holds(unit.files[k].path, beside)) continue;
            if (earlier.Taken(beside)) {
                sidecars.clear();
                return {};
            }
            JournalAct act;
            act.kind = ActKind::Copy;
            act.from = unit.files[k].path;
            act.to = beside;
            sidecars.push_back(std::move(act));
        }
        return copies;
    }

    // Stamps and lists the copies of a unit's sidecars beside its earlier
    // copies; false when the journal broke.
    bool ListSidecars(PlannedFile& file, std::vector<JournalAct>& sidecars) {
        file.outcome.ok = true;
        for (JournalAct& act : sidecars) {
            const ActResult stamped = m_parts.acts.Stamp(act, nullptr);
            if (stamped.status != ActStatus::Done) {
                file.unlisted = stamped.error;
                file.unlistedPath = act.from;
                file.acts.clear();
                return true;
            }
            file.acts.push_back(std::move(act));
        }
        if (file.acts.size() > 1) m_parts.acts.ListGroup(file.acts.size());
        bool listed = true;
        for (const JournalAct& act : file.acts) listed = listed && m_parts.acts.List(act);
        return listed;
    }

    // A unit whose members are in the save folder already, with its
    // sidecars copied beside them where they were not; false when it failed.
    bool BroughtUpToDate(const PlannedFile& file, FileActions& live) {
        if (!file.acts.empty() || file.unlisted != 0) {
            const ActResult act = Act(file, live);
            if (act.status != ActStatus::Done) {
                const int error = act.status == ActStatus::Taken ? EEXIST : act.error;
                Finished(file.unit, {false, {}, m_failedPath, Error::System(error)});
                return false;
            }
            for (const JournalAct& sidecar : file.acts) {
                m_parts.names.Created(FolderOf(sidecar.to), NameOf(sidecar.to));
                ++m_result.sidecarsUpdated;
                m_parts.host.FileDone(sidecar.from, sidecar.to, file.unit.moment.source);
            }
        }
        CopiedBefore(file.unit, file.copiedAs);
        return true;
    }

    // A unit whose members are in the save folder already: not copied.
    void CopiedBefore(const NamingUnit& unit, const std::vector<std::string>& copies) {
        for (std::uint32_t k = 0; k < unit.members; ++k) {
            ++m_result.copiedBefore;
            m_bar.FileDone(m_result.doneCount + m_result.copiedBefore);
            m_parts.host.CopiedBefore(unit.files[k].path, copies[k]);
        }
    }

    void Finished(const NamingUnit& unit, const UnitOutcome& outcome) {
        if (!outcome.ok) {
            m_parts.host.ShowFailure(outcome.failedPath, outcome.error);
            m_result.end = RunEnd::Failed;
            m_ended = true;
            return;
        }
        const std::vector<GroupFile>& files = unit.files;
        const std::uint32_t members = unit.members;
        const MomentSource source = unit.moment.source;
        // The zone a moment known only in UTC was shown in, when one was chosen.
        const std::optional<Moment>& moment = unit.moment.moment;
        const bool shownInZone =
            m_parts.settings.zone && unit.moment.utcOnly && moment && moment->utcOffsetMinutes;
        // Sidecars that do not follow their file are left behind when it moves.
        if (outcome.newPaths[0] != files[0].path) {
            m_result.sidecarsLeftBehind += unit.sidecarsLeft;
            m_result.companionsLeftBehind += unit.companionsLeft;
        }
        for (std::size_t k = 0; k < files.size(); ++k) {
            if (k < members) {
                ++m_result.doneCount;
                m_bar.FileDone(m_result.doneCount + m_result.copiedBefore);
            } else {
                ++m_result.sidecarsMoved;
            }
            if (shownInZone) m_parts.host.ShownInZone(*moment->utcOffsetMinutes);
            m_parts.host.FileDone(files[k].path, outcome.newPaths[k], source);
        }
    }

    // The folder a unit's copies go to: the save folder, or the folder below
    // it that its shot date gives; empty in place.
    std::string TargetOf(const NamingUnit& unit) const {
        const RunSettings& settings = m_parts.settings;
        if (settings.saveDir.empty() || !settings.dateFolders || !unit.moment.moment)
            return settings.saveDir;
        return WithoutTrailingSlashes(settings.saveDir) + '/' +
               settings.dateFolders->FolderOf(*unit.moment.moment, settings.dayBeginsHour);
    }

    // The acts that make the levels of a date folder not there yet, each
    // level once a run. The name index takes a folder to be made as an empty
    // one.
    std::vector<JournalAct> FoldersToMake(const std::string& target) {
        std::vector<JournalAct> folders;
        if (!m_parts.settings.dateFolders || target.empty()) return folders;
        const std::string save = WithoutTrailingSlashes(m_parts.settings.saveDir);
        for (std::size_t end = target.find('/', save.size() + 1);;
             end = target.find('/', end + 1)) {
            const std::string level = target.substr(0, end);
            if (m_foldersKnown.insert(level).second && !PathExists(level)) {
                JournalAct act;
                act.kind = ActKind::MakeFolder;
                act.from = level;
                act.to = level;
                folders.push_back(std::move(act));
                m_parts.names.Seed(level, {});
            }
            if (end == std::string::npos) break;
        }
        return folders;
    }

    UnitOutcome NameUnit(const NamingUnit& unit, const std::string& target, FileActions& acts) {
        CopyHolds holds;
        if (EarlierCopies* earlier = m_parts.earlierCopies)
            holds = [earlier](const std::string& file, const std::string& copy) {
                return earlier->Holds(file, copy);
            };
        GroupOutcome group = RenameGroup(unit.files, unit.hasPhoto, unit.moment, m_pattern,
                                         &m_sequence, target, m_parts.names, acts, holds);
        return {group.ok, std::move(group.newPaths), std::move(group.failedPath), group.error,
                group.present};
    }

    // The moment of file i, taken once. A signal that broke off the reading
    // of its head is the stop arriving while the read waited: nothing when
    // the user stops, and the file is left as it is. Any other signal only
    // costs the file a second reading.
    std::optional<ShotMoment> TakeMoment(std::uint32_t i) {
        const std::string& path = m_files.GetAt(i);
        ShotMoment moment = m_moments.Take(i);
        while (moment.Interrupted()) {
            if (AskedToStop()) return std::nullopt;
            moment = ShotMomentOf(path, m_moments.Rules());
        }
        return moment;
    }

    // Tells the host of a unit's file whose head could not be read and whose
    // last-write time (or another date than its content's) names the unit,
    // and counts a unit whose moment the shift could not move. A member
    // named by its leader's moment is not such a file.
    void SayUnreadable(const NamingUnit& unit) {
        const ShotMoment& moment = unit.moment;
        if (moment.shiftRefused) ++m_result.shiftsRefused;
        if (moment.moment && moment.error)
            m_parts.host.ContentUnreadable(m_files.GetAt(unit.momentFile), moment.error);
    }

    // Works out the names of the next units into the batch and lists their
    // acts, each stamped as its file was opened for its moment, else as it
    // is now; a unit one of whose files cannot be reached any more has none
    // of its acts listed, and fails when its turn comes.
    void Plan(std::size_t limit) {
        PlanningActions& planner = m_parts.acts.Planner();
        std::vector<PlannedFile>& batch = m_batch;
        batch.clear();
        batch.reserve(limit);
        const auto deadline = std::chrono::steady_clock::now() + kActBatchTime;
        while (batch.size() < limit) {
            // A stop is asked about before the next act, not after a whole batch.
            if (!batch.empty() && m_parts.cancel.IsSet()) break;
            if (!batch.empty() && std::chrono::steady_clock::now() > deadline) break;
            if (m_ready.empty() && (m_nextGroup == m_parts.groups.Size() || !TakeReady())) break;
            PlannedFile file;
            file.unit = std::move(m_ready.front());
            m_ready.pop_front();
            std::vector<JournalAct> sidecars;
            file.copiedAs = EarlierCopiesOf(file.unit, sidecars);
            if (!file.copiedAs.empty()) {
                if (!ListSidecars(file, sidecars)) break;  // Sync says the journal broke
                file.sequenceAfter = m_sequence;
                const bool failed = file.unlisted != 0;
                batch.push_back(std::move(file));
                if (failed) break;
                continue;
            }
            file.target = TargetOf(file.unit);
            file.folders = FoldersToMake(file.target);
            file.outcome = NameUnit(file.unit, file.target, planner);
            if (file.outcome.present) {
                file.outcome.newPaths.resize(file.unit.members);
                file.copiedAs = std::move(file.outcome.newPaths);
            }
            const ShotMoment& moment = file.unit.moment;
            const std::string& momentPath = m_files.GetAt(file.unit.momentFile);
            for (PlannedAct& planned : planner.TakeActs()) {
                JournalAct act = ToJournal(std::move(planned));
                const FileIdentity* opened =
                    moment.opened && act.from == momentPath ? &*moment.opened : nullptr;
                const ActResult stamped = m_parts.acts.Stamp(act, opened);
                if (stamped.status != ActStatus::Done) {
                    file.unlisted = stamped.error;
                    file.unlistedPath = act.from;
                    file.acts.clear();
                    break;
                }
                file.acts.push_back(std::move(act));
            }
            // Folders no act goes into are not made, and not yet known.
            if (file.acts.empty()) {
                for (const JournalAct& folder : file.folders) m_foldersKnown.erase(folder.to);
                file.folders.clear();
            }
            bool listed = true;
            for (const JournalAct& act : file.folders) listed = listed && m_parts.acts.List(act);
            if (file.acts.size() > 1) m_parts.acts.ListGroup(file.acts.size());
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
            if (!file.copiedAs.empty()) {
                if (BroughtUpToDate(file, live)) continue;
                if (m_parts.acts.Broken()) return JournalBroke();
                return RefuseFrom(batch, k + 1);
            }
            const ActResult act = Act(file, live);
            if (act.status == ActStatus::Taken) {
                again.push_back(&file);
                continue;
            }
            if (act.status == ActStatus::Done || !file.outcome.ok) {
                Finished(file.unit, file.outcome);
            } else {
                Finished(file.unit, {false, {}, m_failedPath, Error::System(act.error)});
            }
            if (m_parts.acts.Broken()) return JournalBroke();
            if (m_ended) return RefuseFrom(batch, k + 1);
        }
        for (const PlannedFile* file : again) {
            if (AskedToStop()) return;
            const UnitOutcome outcome = NameUnit(file->unit, file->target, live);
            if (m_parts.acts.Broken()) return JournalBroke();
            m_used = m_sequence;
            if (outcome.present)
                CopiedBefore(file->unit, outcome.newPaths);
            else
                Finished(file->unit, outcome);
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
        for (std::size_t k = 0; k < file.folders.size(); ++k) {
            // A folder something else made since is used as it is.
            const ActResult made = m_parts.acts.Perform(file.folders[k]);
            if (made.status != ActStatus::Failed) continue;
            m_failedPath = file.folders[k].to;
            // No folder below it is made either.
            for (std::size_t later = k + 1; later < file.folders.size(); ++later)
                m_parts.acts.Drop(file.folders[later]);
            for (const JournalAct& act : file.acts) m_parts.acts.Drop(act);
            return made;
        }
        for (std::size_t k = 0; k < file.acts.size(); ++k) {
            const JournalAct& act = file.acts[k];
            const ActResult result = m_parts.acts.Perform(act);
            if (result.status == ActStatus::Done) continue;
            m_failedPath = act.from;
            for (std::size_t later = k; later < file.acts.size(); ++later) {
                if (later > k) m_parts.acts.Drop(file.acts[later]);
                Unplanned(file.acts[later]);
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
            const ActResult back =
                TakeBackAct(act.kind == ActKind::Copy, act.from, act.to, live, m_parts.names);
            if (back.status != ActStatus::Done) {
                m_failedPath = act.to;
                return back;
            }
        }
        return {ActStatus::Done, 0};
    }

    void RefuseFrom(const std::vector<PlannedFile>& batch, std::size_t first) {
        for (std::size_t k = first; k < batch.size(); ++k) {
            for (const JournalAct& act : batch[k].folders) m_parts.acts.Drop(act);
            for (const JournalAct& act : batch[k].acts) m_parts.acts.Drop(act);
        }
    }

    const RenameLoopParts& m_parts;
    const CFileList& m_files;
    MomentLookahead& m_moments;
    ProgressBar& m_bar;
    RunResult& m_result;
    const bool m_together;
    const NamePattern m_pattern;
    std::uint32_t m_sequence;  // the next number a candidate name takes
    std::uint32_t m_used;      // the next number, should the run end now
    std::string m_failedPath;  // the file of the last act that did not happen
    // The units whose moments are taken, not yet planned, in the order they
    // are to be named; and the next group to take.
    std::deque<NamingUnit> m_ready;
    std::size_t m_nextGroup = 0;
    std::size_t m_takeStart = 0;  // the first group of the last take
    // In place: the folders the run leaves for good, each after its last
    // group; and the next to leave.
    struct FolderLeft {
        std::size_t lastGroup;
        std::string folder;
    };
    std::vector<FolderLeft> m_leaving;
    std::size_t m_nextLeaving = 0;
    // The units planned and listed, not yet acted on; kept from batch to
    // batch, so that its memory is not asked for again each time.
    std::vector<PlannedFile> m_batch;
    // The folders below the save folder known to be there, or to be made.
    std::unordered_set<std::string> m_foldersKnown;
    bool m_ended = false;
};

}  // namespace

void RenameCollected(const RenameLoopParts& parts, const CFileList& files, MomentLookahead& moments,
                     ProgressBar& bar, RunResult& result) {
    RenameLoop(parts, files, moments, bar, result).Run();
}

}  // namespace tolvane
