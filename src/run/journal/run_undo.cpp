#include "run/journal/run_undo.h"

#include "platform/file_identity.h"
#include "platform/file_ops.h"
#include "platform/path_parts.h"

namespace tolvane {

namespace {

bool SameContentStamp(const FileIdentity& file, const JournalAct& act) {
    return file.regular && file.size == act.size && file.mtimeSeconds == act.mtimeSeconds &&
           file.mtimeNanoseconds == act.mtimeNanoseconds;
}

class Reverter {
public:
    Reverter(JournalWriter& journal, UndoResult& result) : m_journal(journal), m_result(result) {}

    void Revert(const JournalAct& act) {
        switch (act.kind) {
        case ActKind::Rename: RenameBack(act); break;
        case ActKind::Copy: RemoveCopy(act); break;
        case ActKind::Uncopy: CopyAgain(act); break;
        }
    }

private:
    void Leave(const std::string& path, UndoProblem problem, std::string error = {}) {
        m_result.left.push_back({path, problem, std::move(error)});
    }

    void RenameBack(const JournalAct& act) {
        FileIdentity file;
        if (!IdentityOf(act.to, file)) return Leave(act.to, UndoProblem::Missing);
        if (file.device != act.device || file.inode != act.inode || file.size != act.size ||
            file.mtimeSeconds != act.mtimeSeconds || file.mtimeNanoseconds != act.mtimeNanoseconds)
            return Leave(act.to, UndoProblem::Changed);
        JournalAct back = act;
        back.from = act.to;
        back.to = act.from;
        m_journal.Intend(back);
        m_journal.Sync();
        const ActResult result = RenameNoReplace(back.from, back.to);
        if (result.status != ActStatus::Done) m_journal.Refused(back.to);
        Count(result, act.to, act.from);
    }

    void RemoveCopy(const JournalAct& act) {
        FileIdentity file;
        if (!IdentityOf(act.to, file)) return Leave(act.to, UndoProblem::Missing);
        if (!SameContentStamp(file, act)) return Leave(act.to, UndoProblem::Changed);
        JournalAct removal = act;
        removal.kind = ActKind::Uncopy;
        m_journal.Intend(removal);
        m_journal.Sync();
        const ActResult removed = RemoveFile(act.to);
        if (removed.status != ActStatus::Done) {
            m_journal.Refused(act.to);
            return Leave(act.to, UndoProblem::Failed, ErrorText(removed.error));
        }
        ++m_result.reverted;
    }

    void CopyAgain(const JournalAct& act) {
        FileIdentity source;
        if (!TargetIdentityOf(act.from, source)) return Leave(act.from, UndoProblem::Missing);
        if (!SameContentStamp(source, act)) return Leave(act.from, UndoProblem::Changed);
        JournalAct copy = act;
        copy.kind = ActKind::Copy;
        m_journal.Intend(copy);
        m_journal.Sync();
        const ActResult result = CopyNoReplace(act.from, act.to);
        if (result.status != ActStatus::Done) m_journal.Refused(act.to);
        Count(result, act.from, act.to);
    }

    // The outcome of an act back from "from" to the name "to".
    void Count(const ActResult& result, const std::string& from, const std::string& to) {
        switch (result.status) {
        case ActStatus::Done: ++m_result.reverted; break;
        case ActStatus::Taken: Leave(to, UndoProblem::NameTaken); break;
        case ActStatus::Failed: Leave(from, UndoProblem::Failed, ErrorText(result.error)); break;
        }
    }

    JournalWriter& m_journal;
    UndoResult& m_result;
};

}  // namespace

UndoResult UndoJournal(const Journal& journal, const std::string& journalFolder,
                       const std::function<void(const std::string&)>& onJournalProblem) {
    UndoResult result;
    JournalHeader header = journal.header;
    header.undoOf = NameOf(journal.path);
    JournalWriter undoJournal(std::move(header), journalFolder, onJournalProblem);
    Reverter reverter(undoJournal, result);
    for (auto act = journal.acts.rbegin(); act != journal.acts.rend(); ++act) reverter.Revert(*act);
    undoJournal.Finish();
    result.journalPath = undoJournal.Path();
    return result;
}

}  // namespace tolvane
