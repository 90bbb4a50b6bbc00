#pragma once

#include <cstddef>
#include <string>

#include "platform/error.h"
#include "platform/file_ops.h"
#include "run/acts/planning_actions.h"
#include "run/journal/run_journal.h"

namespace tolvane {

// How a run carries out the acts it has worked out, batch by batch: each
// act is stamped and listed, the listed acts are forced to the disk
// together, and only then performed one by one. A real run lists them in
// its journal and performs them on the disk; a dry run lists nothing and
// only tries them on its model of the disk as they are worked out. Both
// take the one path, so a dry run's names are the ones a real run then gives.
class ActStrategy {
public:
    virtual ~ActStrategy() = default;

    // Where the name builder offers the acts it works out ahead of them.
    PlanningActions& Planner() { return m_planner; }

    // Gives the act what its listing keeps of the files as they are now;
    // Failed with the errno when the file cannot be reached, and then the
    // act must not be listed. opened: the act's source as the run opened it
    // to read its head, when it did; the act is then listed as that file,
    // the one its name was worked out from, without a second look.
    virtual ActResult Stamp(JournalAct& act, const FileIdentity* opened) = 0;
    // Lists a stamped act; false when the journal is broken.
    virtual bool List(const JournalAct& act) = 0;
    // The next acts listed are the acts planned for one group of files named
    // as one, which happen all or none: a run killed in the middle of them
    // has them taken back by the next run or undo.
    virtual void ListGroup(std::size_t acts) { (void)acts; }
    // Forces the listed acts to the disk; false when the journal is broken,
    // and then none of them may happen.
    virtual bool Sync() = 0;
    // Performs a listed act, once Sync has returned true; one that did not
    // happen is marked refused.
    virtual ActResult Perform(const JournalAct& act) = 0;
    // A listed act that will not be performed.
    virtual void Drop(const JournalAct& act) = 0;

    // The journal failed once it existed: no act may happen any more.
    virtual bool Broken() const { return false; }
    // The journal's path and why it failed, once it is broken.
    virtual std::string JournalPath() const { return {}; }
    virtual Error JournalError() const { return {}; }

protected:
    ActStrategy() = default;
    explicit ActStrategy(FileActions& model) : m_planner(&model) {}

private:
    PlanningActions m_planner;
};

}  // namespace tolvane
