#pragma once

#include "run/acts/file_actions.h"
#include "run/journal/run_journal.h"

namespace tolvane {

// The one way a run and an undo act with a journal: each act is listed, its
// line forced to the disk, then performed beneath the roots of the disk's
// acts, and marked refused when it did not happen. Only a listed act is
// ever performed or marked, so the journal lists every act that may have
// happened and refers only to acts it lists.
class JournaledActions {
public:
    JournaledActions(FileActions& disk, JournalWriter& journal)
        : m_disk(disk), m_journal(journal) {}

    // Gives a rename the moved file's identity, a copy its source's size and
    // last-write time, and the removal of a copy the copy's identity, as they
    // are now; Failed with the errno when the file cannot be reached, and
    // then the act must not be listed.
    ActResult Stamp(JournalAct& act);
    // Lists a stamped act; false when the journal is broken.
    bool List(const JournalAct& act) { return m_journal.Intend(act); }
    // Forces the listed acts to the disk; false when the journal is broken,
    // and then none of them may happen.
    bool Sync() { return m_journal.Sync(); }
    // Performs a listed act, once Sync has returned true. One that did not
    // happen is marked refused; a copy that got its name has its own
    // identity written.
    ActResult Perform(const JournalAct& act);
    // A listed act that will not be performed.
    void Drop(const JournalAct& act) { m_journal.Refused(act.to); }

    FileActions& Disk() { return m_disk; }
    JournalWriter& Journal() { return m_journal; }

private:
    FileActions& m_disk;
    JournalWriter& m_journal;
};

// The acts offered by the name builder, each stamped, listed, forced to the
// disk and performed before the next one is offered. An act whose line
// cannot be written fails with EIO and does not happen.
class ActsListedOneByOne : public FileActions {
public:
    explicit ActsListedOneByOne(JournaledActions& acts) : m_acts(acts) {}
    ActResult Rename(const std::string& from, const std::string& to) override;
    ActResult Copy(const std::string& from, const std::string& to) override;
    ActResult RemoveCopy(const std::string& from, const std::string& to) override;

    // Stamps, lists, forces to the disk and performs one act.
    ActResult Act(JournalAct act);

private:
    JournaledActions& m_acts;
};

}  // namespace tolvane
