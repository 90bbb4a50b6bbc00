/*
 * Walks a journal's acts backwards: Current peeks, loading a batch when the one before is used up,
 * and Next drops what Current showed.
 */
#include "run/journal/acts_last_first.h"

#include <algorithm>

#include "run/journal/journal_lines.h"

namespace tolvane {

ActsLastFirst::ActsLastFirst(const Journal& journal, std::size_t batch)
    : m_journal(journal), m_batch(std::max<std::size_t>(batch, 1)),
      m_left(journal.indexed.empty() ? journal.acts.size() : journal.indexed.size()) {}

const JournalAct* ActsLastFirst::Current() {
    if (m_journal.indexed.empty()) return m_left == 0 ? nullptr : &m_journal.acts[m_left - 1];
    if (m_read.empty() && m_left > 0 && !m_failed) {
        // With 5000 acts and a batch of 2048, first becomes 2952, then 904, then 0.
        const std::size_t first = m_left - std::min(m_left, m_batch);
        m_failed = !ReadIndexedActs(m_journal, first, m_left, m_read);
        if (m_failed) m_read.clear();
        m_left = first;
    }
    return m_read.empty() ? nullptr : &m_read.back();
}

void ActsLastFirst::Next() {
    if (m_journal.indexed.empty()) {
        if (m_left > 0) --m_left;
        return;
    }
    // Between batches m_read is empty, so Next moves on only after Current has loaded one.
    if (!m_read.empty()) m_read.pop_back();
}

}  // namespace tolvane
