/*
 * Removes a journal only when two tests both hold: at least kJournalsKept newer ones exist, and
 * its last write is old enough. The overload without a time takes the system clock's.
 */
#include "run/journal/journal_pruning.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "run/journal/run_journal.h"

namespace tolvane {

void PruneJournals(const std::string& folder, std::int64_t nowSeconds) {
    if (folder.empty()) return;
    const std::vector<std::string> paths = JournalPaths(folder);
    if (paths.size() <= kJournalsKept) return;
    const std::int64_t oldest = nowSeconds - kJournalDaysKept * 24 * 60 * 60;
    // Oldest first: the newest kJournalsKept are at the end.
    for (std::size_t i = 0; i + kJournalsKept < paths.size(); ++i) {
        struct stat st;
        // lstat looks at the name itself, as unlink does, so a symbolic link is judged by its own
        // time.
        if (lstat(paths[i].c_str(), &st) == 0 && st.st_mtim.tv_sec < oldest)
            unlink(paths[i].c_str());
    }
}

void PruneJournals(const std::string& folder) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    PruneJournals(folder, std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace tolvane
