#include "run/journal/journaled_actions.h"

#include "platform/file_identity.h"

namespace tolvane {

namespace {

// An act whose file (for a copy: the copy to be) has the size and last-write
// time of the file examined.
JournalAct StampedAct(ActKind kind, const std::string& from, const std::string& to,
                      const FileIdentity& file) {
    JournalAct act;
    act.kind = kind;
    act.from = from;
    act.to = to;
    act.size = file.size;
    act.mtimeSeconds = file.mtimeSeconds;
    act.mtimeNanoseconds = file.mtimeNanoseconds;
    return act;
}

}  // namespace

ActResult JournaledActions::Rename(const std::string& from, const std::string& to) {
    FileIdentity file;
    if (!IdentityOf(from, file)) return m_acts.Rename(from, to);  // fails: nothing to list
    JournalAct act = StampedAct(ActKind::Rename, from, to, file);
    act.device = file.device;
    act.inode = file.inode;
    return Listed(act, &FileActions::Rename);
}

ActResult JournaledActions::Copy(const std::string& from, const std::string& to) {
    FileIdentity source;
    if (!TargetIdentityOf(from, source)) return m_acts.Copy(from, to);  // fails: nothing to list
    return Listed(StampedAct(ActKind::Copy, from, to, source), &FileActions::Copy);
}

ActResult JournaledActions::RemoveCopy(const std::string& from, const std::string& to) {
    FileIdentity copy;
    if (!IdentityOf(to, copy)) return m_acts.RemoveCopy(from, to);  // fails: nothing to list
    return Listed(StampedAct(ActKind::Uncopy, from, to, copy), &FileActions::RemoveCopy);
}

ActResult JournaledActions::Listed(const JournalAct& act, Perform perform) {
    m_journal.Intend(act);
    if (m_sync == JournalSync::EachAct) m_journal.Sync();
    const ActResult result = (m_acts.*perform)(act.from, act.to);
    if (result.status != ActStatus::Done) m_journal.Refused(act.to);
    return result;
}

}  // namespace tolvane
