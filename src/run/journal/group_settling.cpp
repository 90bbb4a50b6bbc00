#include "run/journal/group_settling.h"

#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "platform/file_system_reach.h"
#include "platform/synced_file.h"
#include "run/acts/disk_actions.h"
#include "run/journal/journaled_actions.h"
#include "run/journal/run_journal.h"
#include "run/journal/unended_journals.h"

namespace tolvane {

namespace {

// The length of the file's whole lines: a last line without its line end was
// cut off while being written.
std::uint64_t WholeLinesLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind('\n');
    return end == std::string::npos ? 0 : end + 1;
}

// Where one file of a group stands: the acts that would take it back (none
// when its group's acts did not happen for it); unknown when it is neither
// where the run found it nor where the run put it.
struct Standing {
    bool known = false;
    std::vector<JournalAct> backs;
};

class Settler {
public:
    Settler(const Journal& journal, DiskActions& disk, JournaledActions& acts)
        : m_journal(journal), m_disk(disk), m_acts(acts),
          m_sourceNumbersChange(InodesMayChange(journal.header.sourceDir)),
          m_saveNumbersChange(!journal.header.saveDir.empty() &&
                              InodesMayChange(journal.header.saveDir)) {}

    std::uint32_t Run() {
        std::map<std::uint32_t, std::vector<const JournalAct*>> groups;
        for (const JournalAct& act : m_journal.acts)
            if (act.group != 0) groups[act.group].push_back(&act);
        for (const JournalAct& act : m_journal.refusedInGroups) groups[act.group].push_back(&act);
        std::uint32_t settled = 0;
        for (const auto& [group, planned] : groups)
            if (Settle(planned)) ++settled;
        return settled;
    }

private:
    // Takes the group back when its acts happened for some of its files and
    // not for others; true when it did.
    bool Settle(const std::vector<const JournalAct*>& planned) {
        bool done = false;
        bool notDone = false;
        std::vector<JournalAct> backs;
        for (const JournalAct* act : planned) {
            Standing standing;
            if (act->kind == ActKind::Rename) standing = RenameStanding(*act);
            if (act->kind == ActKind::Copy) standing = CopyStanding(*act);
            if (!standing.known) continue;
            (standing.backs.empty() ? notDone : done) = true;
            backs.insert(backs.end(), standing.backs.begin(), standing.backs.end());
        }
        if (!done || !notDone) return false;
        for (const JournalAct& back : backs)
            if (!m_acts.List(back)) return false;
        if (!m_acts.Sync()) return false;
        bool whole = true;
        for (const JournalAct& back : backs)
            whole = m_acts.Perform(back).status == ActStatus::Done && whole;
        return whole;
    }

    // A renamed file is found by its identity under its old name, or under
    // a name an act of the run gave it.
    Standing RenameStanding(const JournalAct& act) {
        FileIdentity file;
        if (m_disk.Identity(act.from, file) == 0 && Same(file, act.identity, false))
            return {true, {}};
        for (const JournalAct& moved : m_journal.acts) {
            if (moved.kind != ActKind::Rename || moved.to == act.from ||
                !(m_sourceNumbersChange ? NearStamp(moved.identity, act.identity)
                                        : moved.identity.device == act.identity.device &&
                                              moved.identity.inode == act.identity.inode))
                continue;
            if (m_disk.Identity(moved.to, file) == 0 && Same(file, act.identity, false)) {
                JournalAct back = act;
                back.from = moved.to;
                back.to = act.from;
                back.group = 0;
                return {true, {back}};
            }
        }
        return {};
    }

    // A source's copies are those of the run's copy acts from it that are
    // still the very files the run published.
    Standing CopyStanding(const JournalAct& act) {
        Standing standing{true, {}};
        for (const JournalAct& copy : m_journal.acts) {
            if (copy.kind != ActKind::Copy || copy.from != act.from || !copy.published) continue;
            FileIdentity file;
            if (m_disk.Identity(copy.to, file) != 0 || !Same(file, copy.identity, true)) continue;
            // Known by its stamp alone, a copy is removed only while it holds
            // its source's bytes.
            bool same = true;
            if (m_saveNumbersChange && (m_disk.SameContent(copy.from, copy.to, same) != 0 || !same))
                continue;
            JournalAct removal = copy;
            removal.kind = ActKind::Uncopy;
            removal.group = 0;
            standing.backs.push_back(removal);
        }
        return standing;
    }

    // Whether the file found is the one recorded: by its numbers where they
    // last, else by its stamp (see InodesMayChange).
    bool Same(const FileIdentity& found, const FileIdentity& recorded, bool belowSave) const {
        if (belowSave ? m_saveNumbersChange : m_sourceNumbersChange)
            return found.regular && NearStamp(found, recorded);
        return SameFile(found, recorded);
    }

    const Journal& m_journal;
    DiskActions& m_disk;
    JournaledActions& m_acts;
    const bool m_sourceNumbersChange;
    const bool m_saveNumbersChange;
};

// Settles the journal at path, once no process writes it; the groups taken back.
std::uint32_t SettleJournal(const std::string& path, const JournalHeader& header) {
    JournalWriter writer(header, {}, nullptr);
    if (!writer.Resume(path, WholeLinesLength(path))) return 0;
    // Read again now that it is held: another process may have settled it.
    Error error;
    const std::optional<Journal> journal = ReadJournal(path, error);
    if (!journal || journal->complete || journal->settled || journal->damagedLine != 0) return 0;
    DiskActions disk(header.sourceDir, header.saveDir);
    std::uint32_t settled = 0;
    {
        JournaledActions acts(disk, writer);
        settled = Settler(*journal, disk, acts).Run();
    }
    if (!writer.Broken()) writer.Settled();
    return settled;
}

bool HasGroups(const Journal& journal) {
    for (const JournalAct& act : journal.acts)
        if (act.group != 0) return true;
    return !journal.refusedInGroups.empty();
}

}  // namespace

std::uint32_t SettleKilledGroups(const std::string& journalFolder, const std::string& sourceDir,
                                 const std::string& saveDir) {
    if (journalFolder.empty()) return 0;
    std::uint32_t settled = 0;
    for (const std::string& path : JournalPaths(journalFolder)) {
        if (EndsWithLine(path, "end\n") || EndsWithLine(path, "settled\n") || BeingWritten(path))
            continue;
        Error error;
        const std::optional<Journal> journal = ReadJournal(path, error);
        if (!journal || journal->version < 3 || !journal->header.undoOf.empty() ||
            journal->complete || journal->settled || journal->damagedLine != 0 ||
            !HasGroups(*journal) || !OverlapsFolders(journal->header, sourceDir, saveDir))
            continue;
        settled += SettleJournal(path, journal->header);
    }
    return settled;
}

}  // namespace tolvane
