#include "run/naming/group_name_builder.h"

#include <algorithm>
#include <cerrno>

#include "platform/file_ops.h"
#include "platform/path_parts.h"
#include "run/acts/take_back.h"
#include "run/naming/name_parts.h"
#include "run/naming/stem_parts.h"
#include "run/settings/run_settings.h"

namespace tolvane {

namespace {

GroupOutcome Failure(std::string path, Error error) { return {false, {}, std::move(path), error}; }

// One act of the group that happened, to be taken back should a later one not.
struct DoneAct {
    std::size_t file;
    std::string to;
};

class GroupNaming {
public:
    GroupNaming(const std::vector<GroupFile>& files, const std::string& saveDir, NameIndex& names,
                FileActions& actions, const CopyHolds& holds)
        : m_files(files), m_inPlace(saveDir.empty()), m_holds(m_inPlace ? CopyHolds() : holds),
          m_folder(m_inPlace ? FolderOf(files.front().path) : WithoutTrailingSlashes(saveDir)),
          m_names(names), m_actions(actions) {
        for (const GroupFile& file : files) m_own.push_back(m_inPlace ? NameOf(file.path) : "");
    }

    const std::string& Folder() const { return m_folder; }

    // The counter every file's name has now when it is one of the stem's, else 0.
    std::uint64_t SharedOwnCounter(const std::string& head) const {
        if (!m_inPlace) return 0;
        const std::uint64_t own = NameIndex::CounterOf(m_own[0], head, m_files[0].tail);
        for (std::size_t i = 1; i < m_files.size() && own != 0; ++i)
            if (NameIndex::CounterOf(m_own[i], head, m_files[i].tail) != own) return 0;
        return own;
    }

    // Tries the stem: Done when every file has its name, Taken when one is
    // taken (nothing changed), Failed with the file and reason otherwise.
    ActResult Try(const std::string& stem, GroupOutcome& outcome) {
        bool taken = m_names.TracksStems() && m_names.StemTaken(m_folder, stem, OwnUses(stem));
        std::vector<std::string> wanted;
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            wanted.push_back(stem + m_files[i].tail);
            taken = taken || (!Keeps(i, wanted[i]) && m_names.IsTaken(m_folder, wanted[i]));
        }
        if (taken) {
            if (!m_holds || !Present(wanted)) return {ActStatus::Taken, 0};
            outcome.ok = true;
            outcome.present = true;
            for (const std::string& name : wanted)
                outcome.newPaths.push_back(m_folder + '/' + name);
            return {ActStatus::Done, 0};
        }
        std::vector<DoneAct> done;
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            if (Keeps(i, wanted[i])) continue;
            const std::string to = m_folder + '/' + wanted[i];
            const ActResult act = m_inPlace ? m_actions.Rename(m_files[i].path, to)
                                            : m_actions.Copy(m_files[i].path, to);
            if (act.status == ActStatus::Done) {
                m_names.Created(m_folder, wanted[i]);
                if (m_inPlace) m_names.Vacated(m_folder, m_own[i]);
                done.push_back({i, to});
                continue;
            }
            const ActResult back = TakeBack(done);
            if (back.status != ActStatus::Done) {
                outcome = Failure(m_files[done.back().file].path, Error::System(back.error));
                return {ActStatus::Failed, back.error};
            }
            if (act.status == ActStatus::Taken) {
                m_names.Refused(m_folder, wanted[i]);
                return act;
            }
            outcome = Failure(m_files[i].path, Error::System(act.error));
            return act;
        }
        outcome.ok = true;
        for (std::size_t i = 0; i < m_files.size(); ++i)
            outcome.newPaths.push_back(Keeps(i, wanted[i]) ? m_files[i].path
                                                           : m_folder + '/' + wanted[i]);
        return {ActStatus::Done, 0};
    }

private:
    // Whether each file's bytes lie under its wanted name.
    bool Present(const std::vector<std::string>& wanted) const {
        for (std::size_t i = 0; i < m_files.size(); ++i)
            if (!m_holds(m_files[i].path, m_folder + '/' + wanted[i])) return false;
        return true;
    }

    // How many of the group's own names use the stem where it is named.
    std::uint32_t OwnUses(std::string_view stem) const {
        std::uint32_t uses = 0;
        for (const std::string& own : m_own)
            if (m_inPlace && NameIndex::UsesStem(own, stem)) ++uses;
        return uses;
    }

    bool Keeps(std::size_t i, const std::string& name) const {
        return m_inPlace && name == m_own[i];
    }

    // Takes the done acts back, last first; stops at the first that cannot be
    // (what it left is then where the failure says).
    ActResult TakeBack(std::vector<DoneAct>& done) {
        while (!done.empty()) {
            const DoneAct& act = done.back();
            const ActResult back =
                TakeBackAct(!m_inPlace, m_files[act.file].path, act.to, m_actions, m_names);
            if (back.status != ActStatus::Done) return back;
            done.pop_back();
        }
        return {ActStatus::Done, 0};
    }

    const std::vector<GroupFile>& m_files;
    const bool m_inPlace;
    const CopyHolds m_holds;
    const std::string m_folder;
    std::vector<std::string> m_own;  // in place: each file's name now
    NameIndex& m_names;
    FileActions& m_actions;
};

}  // namespace

GroupOutcome RenameGroup(const std::vector<GroupFile>& files, bool hasPhoto,
                         const ShotMoment& moment, const NameRules& rules, std::uint32_t* sequence,
                         const std::string& saveDir, NameIndex& names, FileActions& actions,
                         const CopyHolds& holds) {
    const std::string& leaderPath = files.front().path;
    if (!moment.moment) return Failure(leaderPath, moment.error);
    if (!NamingModeOf(NumberOf(rules.mode)) || PrefixProblem(rules.mode, rules.prefix))
        return Failure(leaderPath, Error::Of(Error::Kind::BadSettings));

    GroupNaming naming(files, saveDir, names, actions, holds);
    const std::string& folder = naming.Folder();
    const StemParts parts(rules, *moment.moment, hasPhoto);
    const bool numbered = IsNumbered(rules.mode);
    const std::string& head = parts.CounterHead();

    // Every counter below a tail's resume point is taken for that tail, so the
    // group's search starts at the highest of them.
    std::uint64_t counter = 0;
    if (!numbered) {
        counter = 1;
        for (const GroupFile& file : files)
            counter = std::max(counter, names.ResumePoint(folder, head, file.tail));
        const std::uint64_t own = naming.SharedOwnCounter(head);
        if (own != 0 && own < counter) {
            GroupOutcome kept{true, {}, {}, {}};
            for (const GroupFile& file : files) kept.newPaths.push_back(file.path);
            return kept;
        }
    }
    for (;; ++counter) {
        const std::string stem =
            numbered ? parts.NumberedStem((*sequence)++) : head + NameIndex::CounterText(counter);
        GroupOutcome outcome;
        const ActResult tried = naming.Try(stem, outcome);
        if (tried.status == ActStatus::Taken) continue;
        if (tried.status == ActStatus::Done && !numbered) {
            // A lone file found every counter below its own taken; a group's
            // files only know it for the tails whose search began here.
            for (const GroupFile& file : files)
                if (files.size() == 1 || names.ResumePoint(folder, head, file.tail) == counter)
                    names.SetResumePoint(folder, head, file.tail, counter + 1);
        }
        return outcome;
    }
}

}  // namespace tolvane
