#pragma once

#include <cstddef>
#include <vector>

#include "run/journal/journal_record.h"

namespace tolvane {

// The acts of a journal, last first, as an undo takes them: those it holds,
// or, for a journal read by its index, a batch at a time read from its file,
// so that no more than a batch of acts is ever held.
class ActsLastFirst {
public:
    explicit ActsLastFirst(const Journal& journal, std::size_t batch = 2048);

    // The act next, valid until Next; none once every act was taken, or
    // when the journal's file no longer holds them (Failed).
    const JournalAct* Current();
    void Next();
    bool Failed() const { return m_failed; }
    std::size_t Count() const { return m_journal.ActCount(); }

private:
    const Journal& m_journal;
    std::size_t m_batch;
    std::size_t m_left;              // held: the acts not yet taken; indexed: not yet read
    std::vector<JournalAct> m_read;  // the batch read, in the journal's order
    bool m_failed = false;
};

}  // namespace tolvane
