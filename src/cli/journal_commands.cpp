/*
 * Carries out --undo and --list-runs on the journals that runs leave behind. An undo chooses a
 * journal, reads it, passes it to UndoJournal or, for a dry run, to PreviewUndo, and turns the
 * result into a report and an exit status. UndoProgress stands between the undo and a CliHost, so
 * that the bar and the stop signal work as in a run. The listing reads the journals one after
 * another and prints an entry for each it can read. Results go to out and notes to err, which
 * keeps piped output free of messages.
 */
#include "journal_commands.h"

#include <unistd.h>

#include <vector>

#include "cli/cli_host.h"
#include "cli/listing_text.h"
#include "platform/file_ops.h"
#include "platform/path_parts.h"
#include "run/journal/run_journal.h"
#include "run/journal/run_undo.h"

namespace tolvane {

namespace {

// The switch has no default, so compilers that check enum switches can point out a problem kind
// added later. The last return serves values outside the cases.
const char* ProblemText(UndoProblem problem) {
    switch (problem) {
    case UndoProblem::Missing: return "no longer there";
    case UndoProblem::Changed: return "changed since the run";
    case UndoProblem::NameTaken: return "the old name is taken";
    case UndoProblem::Failed: return "could not be reverted";
    case UndoProblem::NotOfTheRun:
        return "not an act of the run: outside its folders or not its name";
    }
    return "";
}

// Draws the undo's progress as a run's, and takes a stop signal as the
// answer to stop.
class UndoProgress : public UndoHost {
public:
    // listActs: each act back is printed on out as "old<TAB>new", a copy
    // removed as "copy<TAB>-".
    UndoProgress(std::FILE* out, std::FILE* err, const std::atomic<bool>& interrupted,
                 bool listActs)
        : m_host(out, err, listActs, false, isatty(fileno(err)) != 0, interrupted, nullptr) {}
    void Progress(std::uint32_t position, std::uint32_t range) override {
        m_host.Progress(position, range);
    }
    bool AskStop() override { return m_host.AskStop(); }
    void JournalUnavailable(const std::string& path, const Error& error) override {
        // Only stored here, while the bar may be on screen; UndoRun prints it after End. An empty
        // path leaves just the error's text.
        m_reason = path.empty() ? ErrorText(error) : path + ": " + ErrorText(error);
    }
    // A removed copy has no new path, so its own path comes first and "-" second.
    // MomentSource::File only fills the parameter: the source column is switched off in m_host.
    // Nothing is printed unless listActs was set.
    void ActBack(const JournalAct& back) override {
        if (back.kind == ActKind::Uncopy)
            m_host.FileDone(back.to, "-", MomentSource::File);
        else
            m_host.FileDone(back.from, back.to, MomentSource::File);
    }
    void End() { m_host.EndProgress(); }
    const std::string& JournalProblem() const { return m_reason; }

private:
    // Built without a source column and without a callback for closed output; the bar is drawn
    // only when err is a terminal.
    CliHost m_host;
    std::string m_reason;
};

// The journal a RUN argument names: a path when it holds a "/", else a file
// name in the runs folder; when it is empty, the journal an undo without a
// name reverts, each journal passed over said on err.
JournalToUndo JournalOf(const std::string& run, const std::string& folder, std::FILE* err,
                        const PathStyle& errStyle) {
    // "./x" is thus a file in the current folder, while a bare "x" becomes folder + "/x". Neither
    // is checked here; a wrong name shows up when the journal is read. The second member, the
    // unfinished undo, is left empty as only the search below can find one.
    if (run.find('/') != std::string::npos) return {run, {}};
    if (!run.empty()) return {folder + '/' + run, {}};
    return ChooseJournalToUndo(
        folder, [err, &errStyle](const std::string& path, const Error& error) {
            std::fprintf(err, "tolvane-cli: %s: %s; passed over\n", errStyle.Path(path).c_str(),
                         ErrorText(error).c_str());
        });
}

// One run of --list-runs as a line of tab-separated fields, each shown as
// a path is: a journal may hold any bytes.
void PrintRunLine(std::FILE* out, const PathStyle& style, const std::string& name,
                  const Journal& journal) {
    const JournalHeader& header = journal.header;
    std::fprintf(
        out, "%s\t%s\tmode %d\t%s\t%s\t%zu files", style.Path(name).c_str(),
        style.Path(header.started).c_str(), header.mode, style.Path(header.sourceDir).c_str(),
        header.saveDir.empty() ? "-" : style.Path(header.saveDir).c_str(), journal.FileActCount());
    // Added only for a run that is itself an undo, so a line has six or seven fields.
    if (!header.undoOf.empty())
        std::fprintf(out, "\tundo of %s", style.Path(header.undoOf).c_str());
    std::fputc('\n', out);
}

// One run of --list-runs --null: seven fields as they are, each followed by
// a zero byte; an empty save folder renames in place, an empty last field
// is a run that undoes none.
void PrintRunFields(std::FILE* out, const std::string& name, const Journal& journal) {
    const JournalHeader& header = journal.header;
    // The number of fields is fixed because nothing else marks the end of an entry: a reader
    // counts off seven. So empty fields are written too, as a lone zero byte.
    const std::string fields[] = {name,
                                  header.started,
                                  std::to_string(header.mode),
                                  header.sourceDir,
                                  header.saveDir,
                                  std::to_string(journal.FileActCount()),
                                  header.undoOf};
    // size() + 1 includes the string's closing zero byte.
    for (const std::string& field : fields) std::fwrite(field.c_str(), 1, field.size() + 1, out);
}

}  // namespace

// Returns 2 when no journal could be chosen or read, which is before any act is tried; the later
// returns tell how the undo ended. The order of the messages matters, as those after the undo are
// written straight to err and rely on the bar's line being closed.
int UndoRun(const UndoOptions& options, const CliContext& context) {
    const std::string& run = options.run;
    const bool dryRun = options.dryRun;
    std::FILE* const out = context.out;
    std::FILE* const err = context.err;
    const PathStyle outStyle = PathStyle::For(out);
    const PathStyle errStyle = PathStyle::For(err);
    const std::string folder = RunsFolder();
    // Only a bare name or an empty one needs the runs folder. A run given as a path goes on
    // without it.
    if (folder.empty() && run.find('/') == std::string::npos) {
        std::fprintf(err, "tolvane-cli: no runs are kept: %s\n",
                     ErrorText(Error::Of(Error::Kind::NoStateFolder)).c_str());
        return 2;
    }
    const JournalToUndo chosen = JournalOf(run, folder, err, errStyle);
    const std::string& path = chosen.path;
    // Only the search can come back empty, as the other two ways give a path with a "/" in it.
    if (path.empty()) {
        std::fprintf(err, "tolvane-cli: no run to undo in %s\n", errStyle.Path(folder).c_str());
        return 2;
    }
    if (!chosen.unfinishedUndo.empty())
        std::fprintf(err, "tolvane-cli: the undo %s did not finish; undoing %s again finishes it\n",
                     errStyle.Path(NameOf(chosen.unfinishedUndo)).c_str(),
                     errStyle.Path(NameOf(path)).c_str());
    Error error;
    const auto journal = ReadJournalIndex(path, error);
    if (!journal) {
        std::fprintf(err, "tolvane-cli: %s: %s\n", errStyle.Path(path).c_str(),
                     ErrorText(error).c_str());
        return 2;
    }
    // A damagedLine of 0 means that the whole journal was readable. Otherwise the undo goes on
    // with the acts before that line, and the exit status can no longer be 0.
    if (journal->damagedLine != 0)
        std::fprintf(err,
                     "tolvane-cli: %s: line %zu cannot be read; the acts from there on are "
                     "not reverted\n",
                     errStyle.Path(path).c_str(), journal->damagedLine);
    // Left out for a damaged journal, which has had its own note above.
    if (!journal->complete && journal->damagedLine == 0)
        std::fprintf(err,
                     "tolvane-cli: %s: the run did not come to its end; its journal lists every "
                     "act that may have happened, and those that never began need nothing\n",
                     errStyle.Path(path).c_str());
    // dryRun is passed as listActs: a preview prints its acts one by one, a real undo only the
    // totals.
    UndoProgress progress(out, err, context.interrupted, dryRun);
    const UndoResult result = dryRun ? PreviewUndo(*journal, progress, context.cancel)
                                     : UndoJournal(*journal, folder, progress, context.cancel);
    // Must come before the messages below, which do not wipe the bar and would run on in its line.
    progress.End();
    if (result.groupsSettled > 0) ShowGroupsSettled(err, result.groupsSettled);
    if (!progress.JournalProblem().empty())
        std::fprintf(err, "tolvane-cli: the undo keeps no journal and cannot be undone: %s\n",
                     progress.JournalProblem().c_str());
    // The error's text follows the problem only where an error is set; otherwise the line ends
    // with the problem itself.
    for (const UndoLeft& left : result.left) {
        std::fprintf(err, "left alone: %s: %s%s%s\n", errStyle.Path(left.path).c_str(),
                     ProblemText(left.problem), left.error ? ": " : "",
                     left.error ? ErrorText(left.error).c_str() : "");
    }
    if (result.end == UndoEnd::JournalFailed)
        std::fprintf(err,
                     "tolvane-cli: the undo's journal cannot be written: %s; the undo stopped "
                     "before its next act\n",
                     ErrorText(result.journalError).c_str());
    // A stopped dry run has reverted nothing, so there is no rest to speak of.
    if (result.end == UndoEnd::Stopped && !dryRun)
        std::fprintf(err, "tolvane-cli: undo stopped; tolvane-cli --undo reverts the rest\n");
    // Acts that needed nothing are taken off the total. With 10 in the journal, 3 not needed and 6
    // reverted, the line reads "6 of 7 files reverted, 3 needed nothing". The count is unsigned,
    // so notNeeded must not exceed the number of file acts.
    const std::size_t needed = journal->FileActCount() - result.notNeeded;
    const char* reverted = dryRun ? "would be reverted" : "reverted";
    if (result.notNeeded == 0)
        std::fprintf(out, "%u of %zu files %s (%s)\n", result.reverted, needed, reverted,
                     outStyle.Path(NameOf(path)).c_str());
    else
        std::fprintf(out, "%u of %zu files %s, %u %s nothing (%s)\n", result.reverted, needed,
                     reverted, result.notNeeded, dryRun ? "need" : "needed",
                     outStyle.Path(NameOf(path)).c_str());
    if (result.foldersRemoved > 0)
        std::fprintf(out, "%u %s the run made %s\n", result.foldersRemoved,
                     result.foldersRemoved == 1 ? "folder" : "folders",
                     dryRun ? "would be removed" : "removed");
    if (result.foldersMade > 0)
        std::fprintf(out, "%u %s made again\n", result.foldersMade,
                     result.foldersMade == 1 ? "folder" : "folders");
    if (result.foldersKept > 0)
        std::fprintf(out, "%u %s the run made %s: %s files the run did not put there\n",
                     result.foldersKept, result.foldersKept == 1 ? "folder" : "folders",
                     dryRun ? "would be kept" : "kept",
                     result.foldersKept == 1 ? "it holds" : "they hold");
    // 0 means there is no number to tell.
    if (result.startNumber != 0) std::fprintf(out, "next start number: %u\n", result.startNumber);
    if (dryRun) std::fputs("dry run: nothing was changed\n", err);
    // The shell's convention for an end by signal: SIGINT is 2 and gives 130, SIGTERM is 15 and
    // gives 143. stopSignal must therefore be set by the time the undo reports that it was
    // stopped. This holds for a dry run too.
    if (result.end == UndoEnd::Stopped) return 128 + context.stopSignal.load();
    const bool whole = result.end == UndoEnd::Completed && result.left.empty();
    // 0 asks for three things: the undo completed, nothing was left alone and no journal line was
    // damaged. A journal whose run did not come to its end does not by itself give 1.
    return whole && journal->damagedLine == 0 ? 0 : 1;
}

// The status is 0 even when journals were passed over; those are told on err only.
int ListRuns(bool nullSeparated, const CliContext& context) {
    std::FILE* const out = context.out;
    std::FILE* const err = context.err;
    const PathStyle outStyle = PathStyle::For(out);
    const PathStyle errStyle = PathStyle::For(err);
    const std::string folder = RunsFolder();
    if (folder.empty())
        std::fprintf(err, "tolvane-cli: no runs are kept: %s\n",
                     ErrorText(Error::Of(Error::Kind::NoStateFolder)).c_str());
    for (const std::string& path : JournalPaths(folder)) {
        Error error;
        const auto journal = ReadJournalIndex(path, error);
        // One unreadable journal does not end the listing. It is skipped before anything of it is
        // printed, so out holds no half entry.
        if (!journal) {
            std::fprintf(err, "tolvane-cli: %s: %s; passed over\n", errStyle.Path(path).c_str(),
                         ErrorText(error).c_str());
            continue;
        }
        // The zero-separated form gives the raw bytes for scripts, the other the styled text.
        if (nullSeparated)
            PrintRunFields(out, NameOf(path), *journal);
        else
            PrintRunLine(out, outStyle, NameOf(path), *journal);
    }
    return 0;
}

}  // namespace tolvane
