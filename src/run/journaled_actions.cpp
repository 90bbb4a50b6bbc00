/*
 * Lists each rename or copy in the journal before passing it on to m_acts, then records a refusal
 * under the target name if the act does not come back as Done.
 */
#include "journaled_actions.h"

#include "platform/file_identity.h"

namespace tolvane {

ActResult JournaledActions::Rename(const std::string& from, const std::string& to) {
    FileIdentity file;
    if (!IdentityOf(from, file)) return m_acts.Rename(from, to);  // fails: nothing to list
    JournalAct act;
    act.kind = ActKind::Rename;
    act.from = from;
    act.to = to;
    // Read before the act, while the file still has its old name; a rename within one file system
    // keeps both numbers.
    act.device = file.device;
    act.inode = file.inode;
    act.size = file.size;
    act.mtimeSeconds = file.mtimeSeconds;
    act.mtimeNanoseconds = file.mtimeNanoseconds;
    m_journal.Intend(act);
    // Has to come before the act, or a crash could leave a renamed file that the journal on disk
    // does not list.
    if (m_sync == JournalSync::EachAct) m_journal.Sync();
    const ActResult result = m_acts.Rename(from, to);
    if (result.status != ActStatus::Done) m_journal.Refused(to);
    return result;
}

ActResult JournaledActions::Copy(const std::string& from, const std::string& to) {
    FileIdentity source;
    if (!TargetIdentityOf(from, source)) return m_acts.Copy(from, to);  // fails: nothing to list
    // The copy takes the source's size and last-write time.
    JournalAct act;
    act.kind = ActKind::Copy;
    act.from = from;
    act.to = to;
    // Device and inode stay unset, since the copy does not exist yet.
    act.size = source.size;
    act.mtimeSeconds = source.mtimeSeconds;
    act.mtimeNanoseconds = source.mtimeNanoseconds;
    m_journal.Intend(act);
    if (m_sync == JournalSync::EachAct) m_journal.Sync();
    const ActResult result = m_acts.Copy(from, to);
    if (result.status != ActStatus::Done) m_journal.Refused(to);
    return result;
}

}  // namespace tolvane
