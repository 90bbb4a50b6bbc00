#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tolvane {

// Journals kept by the rule below, whatever their age.
constexpr std::size_t kJournalsKept = 100;
// Journals younger than this are kept, however many there are.
constexpr std::int64_t kJournalDaysKept = 90;

// Removes from the folder each journal that is neither among the newest
// kJournalsKept nor last written within kJournalDaysKept days of now (in
// seconds since 1970). Called as a run starts; a journal it cannot remove
// is left.
void PruneJournals(const std::string& folder, std::int64_t nowSeconds);
// The same, now.
void PruneJournals(const std::string& folder);

}  // namespace tolvane
