#include "run/journal/run_undo.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/directory_search.h"
#include "platform/file_system_reach.h"
#include "platform/path_parts.h"
#include "run/acts/disk_actions.h"
#include "run/collect/file_groups.h"
#include "run/formats/file_formats.h"
#include "run/journal/act_batches.h"
#include "run/journal/acts_last_first.h"
#include "run/journal/group_settling.h"
#include "run/journal/journaled_actions.h"
#include "run/journal/scratch_sweep.h"

namespace tolvane {

namespace {

// A name a run gives or collects, with any of its options: one with an
// extension of photos or videos, or of the sidecar files that follow them.
bool IsRunName(const std::string& path) {
    static const std::string kNames = BuildFilterText(true, true);
    const std::string name = NameOf(path);
    return MatchesList(name, kNames) || IsCompanionName(name);
}

// Whether a run could have made the act: names of photos or videos, a
// rename within its folder, a copy only in a run with a save folder.
bool CouldBeOfTheRun(const JournalAct& act, const JournalHeader& header) {
    if (IsFolderAct(act.kind)) return !header.saveDir.empty() && act.from == act.to;
    if (!IsRunName(act.from) || !IsRunName(act.to)) return false;
    if (act.kind != ActKind::Rename) return !header.saveDir.empty();
    return FolderOf(act.from) == FolderOf(act.to);
}

// What reverting one act takes, as it is found on disk now.
struct Reversal {
    std::optional<JournalAct> back;  // the act back; none when nothing is to be done
    std::optional<UndoLeft> left;    // why it is left alone
};

class Reverter {
public:
    // acts: where the acts back are listed and performed; none to preview them.
    Reverter(const Journal& journal, DiskActions& disk, JournaledActions* acts, UndoHost& host,
             CancelEvent& cancel, UndoResult& result)
        : m_journal(journal), m_next(journal), m_acts(acts), m_disk(disk), m_host(host),
          m_cancel(cancel), m_result(result),
          m_sourceNumbersChange(InodesMayChange(journal.header.sourceDir)),
          m_saveNumbersChange(!journal.header.saveDir.empty() &&
                              InodesMayChange(journal.header.saveDir)) {}

    void Run() {
        if (!m_acts) return Preview();
        const auto range = static_cast<std::uint32_t>(m_next.Count());
        std::size_t batchSize = kFirstActBatch;
        while (m_next.Current() && !m_ended) {
            std::vector<JournalAct> batch;
            // The names the batch's acts back will change: an act that meets
            // one is examined only once they have happened.
            std::unordered_set<std::string> changing;
            for (const JournalAct* next; (next = m_next.Current()) && batch.size() < batchSize;
                 m_next.Next()) {
                if (changing.count(next->from) != 0 || changing.count(next->to) != 0) break;
                if (AskedToStop()) break;
                const Reversal reversal = Examine(*next);
                if (reversal.left) {
                    m_result.left.push_back(*reversal.left);
                } else if (!reversal.back) {
                    if (!IsFolderAct(next->kind)) ++m_result.notNeeded;
                } else {
                    if (!m_acts->List(*reversal.back)) break;
                    changing.insert(reversal.back->from);
                    changing.insert(reversal.back->to);
                    batch.push_back(*reversal.back);
                    continue;
                }
                Progress(range);
            }
            if (!m_acts->Sync()) return JournalBroke();
            for (std::size_t k = 0; k < batch.size(); ++k) {
                if (m_ended || AskedToStop()) {
                    for (; k < batch.size(); ++k) m_acts->Drop(batch[k]);
                    return;
                }
                Perform(batch[k]);
                // No act may happen once the journal is broken.
                if (m_acts->Broken()) return JournalBroke();
                Progress(range);
            }
            batchSize = std::min(batchSize * kActBatchGrowth, kLargestActBatch);
        }
        ReadBroke();
    }

private:
    // Each act looked at as the acts back before it have left the disk.
    void Preview() {
        const auto range = static_cast<std::uint32_t>(m_next.Count());
        for (const JournalAct* next; (next = m_next.Current()); m_next.Next()) {
            if (AskedToStop()) return;
            const Reversal reversal = Examine(*next);
            if (reversal.left) {
                m_result.left.push_back(*reversal.left);
            } else if (!reversal.back) {
                if (!IsFolderAct(next->kind)) ++m_result.notNeeded;
            } else if (reversal.back->kind == ActKind::RemoveFolder &&
                       !WouldBeEmpty(reversal.back->to)) {
                // The undo finds something in it: it keeps it.
                ++m_result.foldersKept;
            } else if (reversal.back->kind != ActKind::Uncopy &&
                       !IsFolderAct(reversal.back->kind) && !Find(reversal.back->to).Missing()) {
                // The act back would find its name taken.
                m_result.left.push_back({reversal.back->to, UndoProblem::NameTaken, {}});
            } else {
                Model(*reversal.back);
                Count(*reversal.back);
            }
            Progress(range);
        }
        ReadBroke();
    }

    // Previewing: whether the folder holds nothing once the acts back before
    // have left the disk.
    bool WouldBeEmpty(const std::string& folder) {
        DirectorySearch search;
        if (!search.Open(folder)) return true;
        for (DirectoryEntry entry; search.Next(entry);) {
            if (entry.name == "." || entry.name == "..") continue;
            const auto modelled = m_model.find(folder + '/' + entry.name);
            if (modelled == m_model.end() || modelled->second) return false;
        }
        return true;
    }

    // The journal's file no longer holds the acts its index found: those
    // not yet read are left alone.
    void ReadBroke() {
        if (m_next.Failed())
            m_result.left.push_back(
                {m_journal.path, UndoProblem::Failed, Error::Of(Error::Kind::NotAJournal)});
    }

    // The names as the act back leaves them.
    void Model(const JournalAct& back) {
        FileIdentity file = back.identity;
        switch (back.kind) {
        case ActKind::Rename:
            m_model[back.from] = std::nullopt;
            m_model[back.to] = file;
            break;
        case ActKind::Uncopy:
        case ActKind::RemoveFolder: m_model[back.to] = std::nullopt; break;
        case ActKind::MakeFolder: m_model[back.to] = FileIdentity(); break;
        case ActKind::Copy:
            // A new file: no identity is known of it yet.
            file.device = 0;
            file.inode = 0;
            m_model[back.to] = file;
            break;
        }
    }

    void Count(const JournalAct& back) {
        if (back.kind == ActKind::RemoveFolder) {
            ++m_result.foldersRemoved;
            return;
        }
        if (back.kind == ActKind::MakeFolder) {
            ++m_result.foldersMade;
            return;
        }
        ++m_result.reverted;
        if (back.kind == ActKind::Uncopy) ++m_result.copiesRemoved;
        if (back.kind == ActKind::Copy) ++m_result.copiesMade;
        m_host.ActBack(back);
    }

    bool AskedToStop() {
        if (m_ended) return true;
        if (!m_cancel.IsSet()) return false;
        m_cancel.Reset();
        if (!m_host.AskStop()) return false;
        m_result.end = UndoEnd::Stopped;
        m_ended = true;
        return true;
    }

    void JournalBroke() {
        m_result.end = UndoEnd::JournalFailed;
        m_result.journalError = m_acts->Journal().Failure();
        m_ended = true;
    }

    void Progress(std::uint32_t range) { m_host.Progress(++m_done, range); }

    // The identity of the name; missing when nothing has it, and an error
    // for a name that cannot be reached below the run's folders.
    struct Found {
        FileIdentity file;
        int error = 0;
        bool Missing() const { return error == ENOENT; }
    };
    Found Find(const std::string& path) {
        Found found;
        if (const auto modelled = m_model.find(path); modelled != m_model.end()) {
            if (modelled->second)
                found.file = *modelled->second;
            else
                found.error = ENOENT;
            return found;
        }
        found.error = m_disk.Identity(path, found.file);
        return found;
    }

    static Reversal Leave(const std::string& path, UndoProblem problem, int error = 0) {
        return {std::nullopt, UndoLeft{path, problem, error == 0 ? Error() : Error::System(error)}};
    }
    // A name that cannot be reached: outside the run's folders, or through
    // a link, is not the run's; anything else is a failure.
    static Reversal Unreachable(const std::string& path, int error) {
        if (error == EXDEV || error == ELOOP || error == ENOTDIR)
            return Leave(path, UndoProblem::NotOfTheRun);
        return Leave(path, UndoProblem::Failed, error);
    }

    Reversal Examine(const JournalAct& act) {
        if (!CouldBeOfTheRun(act, m_journal.header)) return Leave(act.to, UndoProblem::NotOfTheRun);
        switch (act.kind) {
        case ActKind::Rename: return RenameBack(act);
        case ActKind::Copy: return RemoveCopy(act);
        case ActKind::Uncopy:
            // A run removes only a copy it made itself, taking back a group
            // that could not follow: with that copy gone, nothing is left to
            // revert. An undo's removals are made again.
            if (m_journal.header.undoOf.empty()) return {};
            return CopyAgain(act);
        case ActKind::MakeFolder: return RemoveFolder(act);
        case ActKind::RemoveFolder: return MakeFolderAgain(act);
        }
        return {};
    }

    Reversal RenameBack(const JournalAct& act) {
        const Found moved = Find(act.to);
        if (moved.error == 0 && SameAs(moved.file, act.identity, false)) {
            JournalAct back = act;
            back.from = act.to;
            back.to = act.from;
            return {back, std::nullopt};
        }
        // The file still under its old name: the act never happened, or it
        // was reverted already.
        const Found old = Find(act.from);
        if (old.error == 0 && SameAs(old.file, act.identity, false)) return {};
        if (moved.Missing()) return Leave(act.to, UndoProblem::Missing);
        if (moved.error != 0) return Unreachable(act.to, moved.error);
        return Leave(act.to, UndoProblem::Changed);
    }

    Reversal RemoveCopy(const JournalAct& act) {
        const Found copy = Find(act.to);
        // No copy: it was never made, or it is gone already.
        if (copy.Missing()) return {};
        if (copy.error != 0) return Unreachable(act.to, copy.error);
        if (!act.published) {
            // The copy's identity is written before it gets its name: a copy
            // without one never got it.
            if (m_journal.version >= 3) return {};
            // The first journals kept no identity of a copy: it is the run's
            // only while it holds the source's very bytes.
            if (m_journal.version != 1 || !SameStamp(copy.file, act.identity))
                return Leave(act.to, UndoProblem::Changed);
            bool same = false;
            if (const int error = m_disk.SameContent(act.from, act.to, same); error != 0)
                return Unreachable(error == ENOENT ? act.from : act.to, error);
            if (!same) return Leave(act.to, UndoProblem::Changed);
        } else if (!copy.file.regular || !SameAs(copy.file, act.identity, true)) {
            return Leave(act.to, UndoProblem::Changed);
        } else if (m_saveNumbersChange || !SameChange(copy.file, act)) {
            // Written to in place with its last-write time put back, or
            // only its inode touched: its bytes against the source's tell.
            if (const std::optional<Reversal> changed = ChangedFromSource(act)) return *changed;
        }
        JournalAct removal = act;
        removal.kind = ActKind::Uncopy;
        removal.identity.device = copy.file.device;
        removal.identity.inode = copy.file.inode;
        removal.identity.ctimeSeconds = copy.file.ctimeSeconds;
        removal.identity.ctimeNanoseconds = copy.file.ctimeNanoseconds;
        return {removal, std::nullopt};
    }

    // Whether the copy has the change time the run recorded once it named
    // it; a journal that recorded none (older, or its run died first)
    // cannot tell.
    static bool SameChange(const FileIdentity& copy, const JournalAct& act) {
        return act.changeKnown && copy.ctimeSeconds == act.identity.ctimeSeconds &&
               copy.ctimeNanoseconds == act.identity.ctimeNanoseconds;
    }

    // Why a published copy whose change time does not tell is left: it no
    // longer holds its source's bytes, or (with a change time recorded) its
    // source, changed or gone, cannot show that it does. Nothing when it
    // is to be removed.
    std::optional<Reversal> ChangedFromSource(const JournalAct& act) {
        const Found source = Find(act.from);
        // A copy on a file system of coarse times keeps its source's
        // last-write time only to those.
        const bool stamped = m_saveNumbersChange ? NearStamp(source.file, act.identity)
                                                 : SameStamp(source.file, act.identity);
        if (source.error != 0 || !stamped) {
            if (act.changeKnown || m_saveNumbersChange) return Leave(act.to, UndoProblem::Changed);
            return std::nullopt;
        }
        bool same = false;
        if (const int error = m_disk.SameContent(act.from, act.to, same); error != 0)
            return Unreachable(error == ENOENT ? act.from : act.to, error);
        if (!same) return Leave(act.to, UndoProblem::Changed);
        return std::nullopt;
    }

    Reversal CopyAgain(const JournalAct& act) {
        const Found removed = Find(act.to);
        // The removed copy still there: the removal never happened.
        if (removed.error == 0 && removed.file.device == act.identity.device &&
            removed.file.inode == act.identity.inode)
            return {};
        const Found source = Find(act.from);
        if (source.Missing()) return Leave(act.from, UndoProblem::Missing);
        if (source.error != 0) return Unreachable(act.from, source.error);
        if (!SameStamp(source.file, act.identity)) return Leave(act.from, UndoProblem::Changed);
        if (removed.error == 0) return Leave(act.to, UndoProblem::NameTaken);
        if (!removed.Missing()) return Unreachable(act.to, removed.error);
        JournalAct copy = act;
        copy.kind = ActKind::Copy;
        copy.identity.device = 0;
        copy.identity.inode = 0;
        copy.published = false;
        return {copy, std::nullopt};
    }

    // A folder made by the run is removed once the copies in it are; one
    // that is gone needs nothing.
    Reversal RemoveFolder(const JournalAct& act) {
        const Found folder = Find(act.to);
        if (folder.Missing()) return {};
        if (folder.error != 0) return Unreachable(act.to, folder.error);
        JournalAct removal = act;
        removal.kind = ActKind::RemoveFolder;
        return {removal, std::nullopt};
    }

    Reversal MakeFolderAgain(const JournalAct& act) {
        const Found folder = Find(act.to);
        if (folder.error == 0) return {};
        if (!folder.Missing()) return Unreachable(act.to, folder.error);
        JournalAct made = act;
        made.kind = ActKind::MakeFolder;
        return {made, std::nullopt};
    }

    // Performs a listed act back, once more making sure that what it moves
    // or removes is still what the run left.
    void Perform(const JournalAct& back) {
        const std::string& checked = back.kind == ActKind::Rename ? back.from : back.to;
        if (back.kind != ActKind::Copy && !IsFolderAct(back.kind)) {
            const Found file = Find(checked);
            const bool touched = back.kind == ActKind::Uncopy &&
                                 (file.file.ctimeSeconds != back.identity.ctimeSeconds ||
                                  file.file.ctimeNanoseconds != back.identity.ctimeNanoseconds);
            if (file.error != 0 ||
                !SameAs(file.file, back.identity, back.kind != ActKind::Rename) || touched) {
                m_acts->Drop(back);
                m_result.left.push_back(
                    {checked, file.Missing() ? UndoProblem::Missing : UndoProblem::Changed, {}});
                return;
            }
        }
        const ActResult result = m_acts->Perform(back);
        // A folder that holds files the run did not put there is kept.
        if (back.kind == ActKind::RemoveFolder && result.status == ActStatus::Failed &&
            (result.error == ENOTEMPTY || result.error == EEXIST)) {
            ++m_result.foldersKept;
            return;
        }
        // A folder something else made since serves as well.
        if (back.kind == ActKind::MakeFolder && result.status == ActStatus::Taken) return;
        switch (result.status) {
        case ActStatus::Done: Count(back); break;
        case ActStatus::Taken:
            m_result.left.push_back({back.to, UndoProblem::NameTaken, {}});
            break;
        case ActStatus::Failed:
            m_result.left.push_back({back.kind == ActKind::Copy ? back.from : checked,
                                     UndoProblem::Failed, Error::System(result.error)});
            break;
        }
    }

    // Whether the file found is the one recorded, unchanged: by its device
    // and inode where those last, else by its kind, size and last-write
    // time (to the two seconds of the coarsest file system), its bytes
    // being compared before it is removed.
    bool SameAs(const FileIdentity& found, const FileIdentity& recorded, bool belowSave) const {
        if (!(belowSave ? m_saveNumbersChange : m_sourceNumbersChange))
            return SameFile(found, recorded);
        return found.regular && NearStamp(found, recorded);
    }

    const Journal& m_journal;
    ActsLastFirst m_next;  // the act looked at next
    JournaledActions* m_acts;
    DiskActions& m_disk;
    UndoHost& m_host;
    CancelEvent& m_cancel;
    UndoResult& m_result;
    std::uint32_t m_done = 0;
    bool m_ended = false;
    // Whether the file systems of the source and the save folder may give a
    // file other numbers than the journal recorded.
    const bool m_sourceNumbersChange;
    const bool m_saveNumbersChange;
    // Previewing: the names the acts back before would have changed, and
    // what they would hold (nothing: the name would be free).
    std::unordered_map<std::string, std::optional<FileIdentity>> m_model;
};

// An undo that is not stopped and says only that its journal failed.
class QuietHost : public UndoHost {
public:
    explicit QuietHost(const JournalProblemCall& onJournalProblem)
        : m_onJournalProblem(onJournalProblem) {}
    void JournalUnavailable(const std::string& path, const Error& error) override {
        if (m_onJournalProblem) m_onJournalProblem(path, error);
    }

private:
    const JournalProblemCall& m_onJournalProblem;
};

}  // namespace

UndoResult UndoJournal(const Journal& journal, const std::string& journalFolder, UndoHost& host,
                       CancelEvent& cancel) {
    UndoResult result;
    JournalHeader header = journal.header;
    header.undoOf = NameOf(journal.path);
    header.undoDepth = journal.header.undoDepth + 1;
    // What a run or undo that died left over is gone before the files are
    // looked at.
    SweepScratch(journalFolder, header.sourceDir, header.saveDir);
    result.groupsSettled = SettleKilledGroups(journalFolder, header.sourceDir, header.saveDir);
    // The acts lie below these folders.
    DiskActions disk(header.sourceDir, header.saveDir);
    std::unique_ptr<JournalWriter> writer;
    writer = std::make_unique<JournalWriter>(
        std::move(header), journalFolder,
        [&writer, &host](const std::string& path, const Error& error) {
            if (writer->Path().empty()) host.JournalUnavailable(path, error);
        });
    JournaledActions acts(disk, *writer);
    Reverter(journal, disk, &acts, host, cancel, result).Run();
    // The copies made again are on disk before the undo says it is done.
    const ActResult flushed = disk.Flush();
    if (flushed.status != ActStatus::Done)
        result.left.push_back(
            {journal.header.saveDir, UndoProblem::Failed, Error::System(flushed.error)});
    if (result.end == UndoEnd::Stopped) writer->Stopped();
    if (result.end != UndoEnd::JournalFailed) writer->Finish();
    result.journalPath = writer->Path();
    if (journal.header.undoOf.empty() && result.end == UndoEnd::Completed)
        result.startNumber = journal.header.startNumber;
    return result;
}

UndoResult PreviewUndo(const Journal& journal, UndoHost& host, CancelEvent& cancel) {
    UndoResult result;
    DiskActions disk(journal.header.sourceDir, journal.header.saveDir);
    Reverter(journal, disk, nullptr, host, cancel, result).Run();
    return result;
}

UndoResult UndoJournal(const Journal& journal, const std::string& journalFolder,
                       const JournalProblemCall& onJournalProblem) {
    QuietHost host(onJournalProblem);
    CancelEvent cancel;
    return UndoJournal(journal, journalFolder, host, cancel);
}

}  // namespace tolvane
