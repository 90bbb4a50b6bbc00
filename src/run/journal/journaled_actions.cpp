/*
 * Carries out acts so that the journal knows of each before the disk changes: Stamp records the
 * file's identity, List and Sync put the line on disk, and Perform acts last. ActsListedOneByOne
 * runs these four steps for one act at a time, and so pays for a flush per act.
 */
#include "run/journal/journaled_actions.h"

#include <cerrno>

namespace tolvane {

ActResult JournaledActions::Stamp(JournalAct& act, const FileIdentity* opened) {
    // A folder is made or removed only while empty: nothing in it to keep.
    if (IsFolderAct(act.kind)) return {ActStatus::Done, 0};
    FileIdentity file;
    const bool removal = act.kind == ActKind::Uncopy;
    // An opened source cannot stand for a removal, whose identity must be that of the copy at
    // act.to.
    if (opened && !removal) {
        file = *opened;
    } else if (const int error = m_disk.Identity(removal ? act.to : act.from, file); error != 0) {
        return {ActStatus::Failed, error};
    }
    act.identity = file;
    // A copy is not its source: only the content's stamp is the copy's too.
    if (act.kind == ActKind::Copy) {
        act.identity.device = 0;
        act.identity.inode = 0;
    }
    return {ActStatus::Done, 0};
}

ActResult JournaledActions::Perform(const JournalAct& act) {
    if (m_journal.Broken()) return {ActStatus::Failed, EIO};
    ActResult result;
    switch (act.kind) {
    case ActKind::Rename: result = m_disk.Rename(act.from, act.to); break;
    case ActKind::Copy: result = m_disk.Copy(act.from, act.to); break;
    case ActKind::Uncopy: result = m_disk.Remove(act.to); break;
    case ActKind::MakeFolder: result = m_disk.MakeFolder(act.to); break;
    case ActKind::RemoveFolder: result = m_disk.RemoveFolder(act.to); break;
    }
    // Only queued here; the line reaches the file with a later write.
    if (result.status != ActStatus::Done) m_journal.Refused(act.to);
    return result;
}

ActResult ActsListedOneByOne::Rename(const std::string& from, const std::string& to) {
    JournalAct act;
    act.kind = ActKind::Rename;
    act.from = from;
    act.to = to;
    return Act(std::move(act));
}

ActResult ActsListedOneByOne::Copy(const std::string& from, const std::string& to) {
    JournalAct act;
    act.kind = ActKind::Copy;
    act.from = from;
    act.to = to;
    return Act(std::move(act));
}

// Only the copy at to is stamped and removed; from is there for the journal's line.
ActResult ActsListedOneByOne::RemoveCopy(const std::string& from, const std::string& to) {
    JournalAct act;
    act.kind = ActKind::Uncopy;
    act.from = from;
    act.to = to;
    return Act(std::move(act));
}

ActResult ActsListedOneByOne::Act(JournalAct act) {
    const ActResult stamped = m_acts.Stamp(act, nullptr);
    // Nothing is listed yet, so a failed stamp needs no refused line.
    if (stamped.status != ActStatus::Done) return stamped;
    if (!m_acts.List(act) || !m_acts.Sync()) return {ActStatus::Failed, EIO};
    return m_acts.Perform(act);
}

}  // namespace tolvane
