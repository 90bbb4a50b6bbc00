/*
 * Names the journals of runs, lists them in time order, picks the one an undo should revert and
 * deletes old ones. The order comes from the file names alone, so the names built here and the
 * sort key that takes them apart must stay in step. Choosing walks that list from its newest end
 * and pruning from its oldest; neither keeps state between calls, as the folder is listed afresh
 * each time.
 */
#include "run/journal/journal_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <tuple>

#include "platform/path_parts.h"
#include "run/journal/journal_lines.h"

namespace tolvane {

namespace {

constexpr std::string_view kExtension = ".journal";

// The number must fill the whole text: "12x" fails although attempt may already hold 12.
bool ParsedAttempt(std::string_view text, int& attempt) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), attempt);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Orders journal names by their moment, then by their number within it.
std::tuple<std::string, int> SortKey(const std::string& name) {
    // Relies on the name ending in the extension, which JournalPaths checks before sorting.
    const std::string stem = name.substr(0, name.size() - kExtension.size());
    const std::size_t dash = stem.rfind('-');
    int attempt = 1;
    // Compared as a number, so "-10" sorts after "-2", which a plain sort of the names would
    // reverse.
    if (dash != std::string::npos &&
        ParsedAttempt(std::string_view(stem).substr(dash + 1), attempt))
        return {stem.substr(0, dash), attempt};
    // A name without a number counts as the first attempt, ahead of "-2" of the same second.
    return {stem, 1};
}

}  // namespace

std::string JournalName(const std::string& started, int attempt) {
    std::string name;
    // With the dashes of the date gone, the last dash in a name can only introduce the attempt.
    for (const char c : started)
        if (c != '-' && c != ':') name += c;
    if (attempt > 1) name += '-' + std::to_string(attempt);
    return name + std::string(kExtension);
}

std::string RunsFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // Only an absolute folder counts, as for every such variable.
    if (state && state[0] == '/') return std::string(state) + "/tolvane/runs";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/state/tolvane/runs";
    return {};
}

std::vector<std::string> JournalPaths(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // A file called just ".journal" has no stem and is left out.
        if (name.size() > kExtension.size() && name.ends_with(kExtension) &&
            entry.is_regular_file(error))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return SortKey(a) < SortKey(b); });
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(folder + '/' + name);
    return paths;
}

JournalToUndo ChooseJournalToUndo(const std::string& folder, const SkippedJournalCall& onSkipped,
                                  bool passOverUnreadable) {
    const std::vector<std::string> paths = JournalPaths(folder);
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        Error error;
        const std::optional<Journal> journal = ReadJournalIndex(*path, error);
        if (!journal) {
            // An empty journal is passed over even when other unreadable ones are not.
            if (!passOverUnreadable && error != Error::Of(Error::Kind::EmptyJournal))
                return {*path, {}};
            if (onSkipped) onSkipped(*path, error);
            continue;
        }
        if (journal->header.undoOf.empty() || journal->Finished()) return {*path, {}};
        // Only the last part of undoOf is used, so the result lies in this same folder.
        return {folder + '/' + NameOf(journal->header.undoOf), *path};
    }
    return {};
}

std::string LastJournalPath(const std::string& folder) {
    return ChooseJournalToUndo(folder, {}, false).path;
}

void PruneJournals(const std::string& folder, std::int64_t nowSeconds) {
    if (folder.empty()) return;
    const std::vector<std::string> paths = JournalPaths(folder);
    if (paths.size() <= kJournalsKept) return;
    // With 90 days the cutoff is 7,776,000 seconds before now; a journal written exactly then
    // stays.
    const std::int64_t oldest = nowSeconds - kJournalDaysKept * 24 * 60 * 60;
    // Oldest first: the newest kJournalsKept are at the end.
    for (std::size_t i = 0; i + kJournalsKept < paths.size(); ++i) {
        struct stat st;
        // lstat and unlink both act on a symbolic link itself, not its target.
        if (lstat(paths[i].c_str(), &st) == 0 && st.st_mtim.tv_sec < oldest)
            unlink(paths[i].c_str());
    }
}

void PruneJournals(const std::string& folder) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    PruneJournals(folder, std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace tolvane
