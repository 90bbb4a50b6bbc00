#include "journal_commands.h"

#include <vector>

#include "cli/listing_text.h"
#include "platform/path_parts.h"
#include "run/journal/run_journal.h"
#include "run/journal/run_undo.h"

namespace tolvane {

namespace {

const char* ProblemText(UndoProblem problem) {
    switch (problem) {
    case UndoProblem::Missing: return "no longer there";
    case UndoProblem::Changed: return "changed since the run";
    case UndoProblem::NameTaken: return "the old name is taken";
    case UndoProblem::Failed: return "could not be reverted";
    }
    return "";
}

// The journal a RUN argument names: a path when it holds a "/", else a file
// name in the runs folder; the last journal when it is empty.
std::string JournalPathOf(const std::string& run, const std::string& folder) {
    if (run.find('/') != std::string::npos) return run;
    if (!run.empty()) return folder + '/' + run;
    return LastJournalPath(folder);
}

// One run of --list-runs as a line of tab-separated fields.
void PrintRunLine(std::FILE* out, const PathStyle& style, const std::string& name,
                  const Journal& journal) {
    const JournalHeader& header = journal.header;
    std::fprintf(out, "%s\t%s\tmode %d\t%s\t%s\t%zu files", style.Path(name).c_str(),
                 header.started.c_str(), header.mode, style.Path(header.sourceDir).c_str(),
                 header.saveDir.empty() ? "-" : style.Path(header.saveDir).c_str(),
                 journal.acts.size());
    if (!header.undoOf.empty())
        std::fprintf(out, "\tundo of %s", style.Path(header.undoOf).c_str());
    std::fputc('\n', out);
}

// One run of --list-runs --null: seven fields as they are, each followed by
// a zero byte; an empty save folder renames in place, an empty last field
// is a run that undoes none.
void PrintRunFields(std::FILE* out, const std::string& name, const Journal& journal) {
    const JournalHeader& header = journal.header;
    const std::string fields[] = {name,
                                  header.started,
                                  std::to_string(header.mode),
                                  header.sourceDir,
                                  header.saveDir,
                                  std::to_string(journal.acts.size()),
                                  header.undoOf};
    for (const std::string& field : fields) std::fwrite(field.c_str(), 1, field.size() + 1, out);
}

}  // namespace

int UndoCommand(const std::string& run, std::FILE* out, std::FILE* err) {
    const PathStyle outStyle = PathStyle::For(out);
    const PathStyle errStyle = PathStyle::For(err);
    const std::string folder = RunsFolder();
    const std::string path = JournalPathOf(run, folder);
    if (path.empty()) {
        std::fprintf(err, "tolvane-cli: no run to undo in %s\n", errStyle.Path(folder).c_str());
        return 2;
    }
    std::string error;
    const auto journal = ReadJournal(path, error);
    if (!journal) {
        std::fprintf(err, "tolvane-cli: %s: %s\n", errStyle.Path(path).c_str(), error.c_str());
        return 2;
    }
    if (journal->damagedLine != 0)
        std::fprintf(err,
                     "tolvane-cli: %s: line %zu cannot be read; the acts from there on are "
                     "not reverted\n",
                     errStyle.Path(path).c_str(), journal->damagedLine);
    const UndoResult result = UndoJournal(*journal, folder, [err](const std::string& reason) {
        std::fprintf(err, "tolvane-cli: the undo keeps no journal and cannot be undone: %s\n",
                     reason.c_str());
    });
    for (const UndoLeft& left : result.left) {
        std::fprintf(err, "left alone: %s: %s%s%s\n", errStyle.Path(left.path).c_str(),
                     ProblemText(left.problem), left.error.empty() ? "" : ": ", left.error.c_str());
    }
    std::fprintf(out, "%u of %zu files reverted (%s)\n", result.reverted, journal->acts.size(),
                 outStyle.Path(NameOf(path)).c_str());
    return result.left.empty() && journal->damagedLine == 0 ? 0 : 1;
}

int ListRunsCommand(std::FILE* out, std::FILE* err, bool nullSeparated) {
    const PathStyle outStyle = PathStyle::For(out);
    const PathStyle errStyle = PathStyle::For(err);
    const std::string folder = RunsFolder();
    for (const std::string& path : JournalPaths(folder)) {
        std::string error;
        const auto journal = ReadJournal(path, error);
        if (!journal) {
            std::fprintf(err, "tolvane-cli: %s: %s\n", errStyle.Path(path).c_str(), error.c_str());
            continue;
        }
        if (nullSeparated)
            PrintRunFields(out, NameOf(path), *journal);
        else
            PrintRunLine(out, outStyle, NameOf(path), *journal);
    }
    return 0;
}

}  // namespace tolvane
