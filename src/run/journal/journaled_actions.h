#pragma once

#include "run/acts/disk.h"
#include "run/acts/file_actions.h"
#include "run/journal/act_strategy.h"
#include "run/journal/run_journal.h"

namespace tolvane {

// The acts of a run and of an undo with a journal: each act is listed,
// its line forced to the disk, then performed beneath the roots of the
// disk's acts, and marked refused when it did not happen. Only a listed act
// is ever performed or marked, so the journal lists every act that may have
// happened and refers only to acts it lists.
class JournaledActions : public ActStrategy {
public:
    // The disk's acts tell the journal the files they create before these
    // are seen under their target names, while this lives.
    JournaledActions(Disk& disk, JournalWriter& journal) : m_disk(disk), m_journal(journal) {
        m_disk.NoteScratchIn(&m_journal);
    }
    ~JournaledActions() override { m_disk.NoteScratchIn(nullptr); }
    JournaledActions(const JournaledActions&) = delete;
    JournaledActions& operator=(const JournaledActions&) = delete;

    // Gives a rename the moved file's identity, a copy its source's size and
    // last-write time, and the removal of a copy the copy's identity, as they
    // are now, or as the source was opened.
    ActResult Stamp(JournalAct& act, const FileIdentity* opened) override;
    bool List(const JournalAct& act) override { return m_journal.Intend(act); }
    void ListGroup(std::size_t acts) override { m_journal.Group(acts); }
    bool Sync() override { return m_journal.Sync(); }
    // Nothing happens once the journal is broken: the act fails with EIO.
    ActResult Perform(const JournalAct& act) override;
    void Drop(const JournalAct& act) override { m_journal.Refused(act.to); }

    bool Broken() const override { return m_journal.Broken(); }
    std::string JournalPath() const override { return m_journal.Path(); }
    Error JournalError() const override { return m_journal.Failure(); }

    JournalWriter& Journal() { return m_journal; }

private:
    Disk& m_disk;
    JournalWriter& m_journal;
};

// The acts offered by the name builder, each stamped, listed, forced to the
// disk and performed before the next one is offered. An act whose line
// cannot be written fails with EIO and does not happen.
class ActsListedOneByOne : public FileActions {
public:
    explicit ActsListedOneByOne(ActStrategy& acts) : m_acts(acts) {}
    ActResult Rename(const std::string& from, const std::string& to) override;
    ActResult Copy(const std::string& from, const std::string& to) override;
    ActResult RemoveCopy(const std::string& from, const std::string& to) override;

    // Stamps, lists, forces to the disk and performs one act.
    ActResult Act(JournalAct act);

private:
    ActStrategy& m_acts;
};

}  // namespace tolvane
