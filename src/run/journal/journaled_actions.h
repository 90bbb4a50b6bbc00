#pragma once

#include "run/acts/file_actions.h"
#include "run/journal/run_journal.h"

namespace tolvane {

// When the lines of listed acts are forced to the disk.
enum class JournalSync {
    EachAct,   // before each act
    ByCaller,  // by whoever drives the acts, before they happen
};

// The acts of a real run, each listed in the journal before it happens; an
// act that did not happen is marked so before the next one is tried.
class JournaledActions : public FileActions {
public:
    JournaledActions(FileActions& acts, JournalWriter& journal, JournalSync sync)
        : m_acts(acts), m_journal(journal), m_sync(sync) {}

    ActResult Rename(const std::string& from, const std::string& to) override;
    ActResult Copy(const std::string& from, const std::string& to) override;
    ActResult RemoveCopy(const std::string& from, const std::string& to) override;
    ActResult Flush() override { return m_acts.Flush(); }

private:
    using Perform = ActResult (FileActions::*)(const std::string&, const std::string&);
    // Lists the act, then performs it; one that did not happen is marked so.
    ActResult Listed(const JournalAct& act, Perform perform);

    FileActions& m_acts;
    JournalWriter& m_journal;
    JournalSync m_sync;
};

}  // namespace tolvane
