// The commands of tolvane-cli.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "cli/cli_command.h"
#include "cli/cli_host.h"
#include "cli/journal_commands.h"
#include "cli/listing_text.h"
#include "cli/run_options.h"
#include "platform/folder_checks.h"
#include "run/collect/file_list.h"
#include "run/rename_run.h"
#include "run/texts/run_texts.h"

namespace tolvane {

namespace {

// Why a folder given on the command line cannot be used as what it is
// named (the "source folder", the "save folder"), or nothing.
std::optional<std::string> FolderProblem(const std::string& what, const std::string& path) {
    // stat follows symbolic links, so a link to a folder passes as a folder.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return what + " \"" + path + "\" does not exist";
    if (!S_ISDIR(st.st_mode)) return what + " \"" + path + "\" is not a folder";
    return std::nullopt;
}

// The folders and the prefix, checked before anything is touched: the
// problem, or nothing when the run may go ahead.
std::optional<std::string> RunProblem(const RunSettings& s) {
    if (auto problem = FolderProblem("source folder", s.sourceDir)) return problem;
    // Listing a folder takes read permission and reaching the files in it takes search permission,
    // so both are asked for.
    if (access(s.sourceDir.c_str(), R_OK | X_OK) != 0)
        return "source folder \"" + s.sourceDir + "\" cannot be read";
    // An empty saveDir means no save folder was given, and there is nothing to test.
    if (!s.saveDir.empty()) {
        if (auto problem = FolderProblem("save folder", s.saveDir)) return problem;
        // Copies into the source folder would be renamed originals' twins,
        // taken up again by every later run: the same folder under any
        // spelling ("src/", "src/.", a link to it) is refused.
        if (IsSameFolder(s.saveDir, s.sourceDir))
            return "save folder \"" + s.saveDir + "\" is the source folder; choose another one";
        // Creating an entry in a folder takes write and search permission together.
        if (access(s.saveDir.c_str(), W_OK | X_OK) != 0)
            return "save folder \"" + s.saveDir + "\" cannot be written";
    }
    if (const auto problem = SettingsProblemOf(s))
        return std::string(SettingsProblemText(*problem));
    return std::nullopt;
}

// An option that only gives its command.
CliOption GiverOption(std::string_view name, std::string_view help) {
    // Nothing is left to set: ParseCommandLine itself notes that a giver was given.
    return {
        name, OptionValue::None, {}, help, [](const std::string&) -> std::optional<std::string> {
            return std::nullopt;
        }};
}

// A stopped run follows the shell's custom of 128 plus the signal number: SIGTERM, 15, gives 143.
// Unreadable folders change the status of a completed run only.
int ExitStatus(const RunResult& result, int stopSignal) {
    switch (result.end) {
    case RunEnd::Completed: return result.unreadableFolders > 0 ? 4 : 0;
    case RunEnd::Failed: return 1;
    case RunEnd::NothingFound: return 3;
    case RunEnd::Stopped: return 128 + stopSignal;
    }
    return 1;
}

// A run: the files below SOURCE renamed, or copied with --save.
class RunCommand final : public CliCommand {
public:
    RunCommand() {
        // Set before any option is applied, so it stands unless something given replaces it.
        m_given.settings.sequence = ParseStartNumber("1");
        m_options = RunOptionTable(m_given);
    }
    std::optional<std::string_view> UsageArgument() const override { return "SOURCE"; }

    // Judges only what was typed; the folders themselves are tested in Run, by RunProblem.
    std::optional<std::string> Check(const std::optional<std::string>& argument) override {
        if (!argument || argument->empty()) return "no SOURCE folder given";
        m_given.settings.sourceDir = *argument;
        const RunSettings& settings = m_given.settings;
        // When both options are given without a save folder, the message names --folders.
        if (settings.saveDir.empty() && (settings.dateFolders || settings.skipCopied))
            return std::string(settings.dateFolders ? "--folders" : "--skip-copied") +
                   " works only when copying: give a save folder with --save";
        if (m_given.dayBeginsGiven && !settings.dateFolders)
            return "--day-begins works only with --folders";
        return std::nullopt;
    }

    int Run(const CliContext& context) override {
        // The checks end before stop signals are caught and before the host exists, so a refusal
        // leaves with 2 and nothing begun.
        if (const auto problem = RunProblem(m_given.settings)) {
            std::fprintf(context.err, "tolvane-cli: %s\n",
                         PathStyle::For(context.err).Path(*problem).c_str());
            return 2;
        }
        context.catchStopSignals();
        const RunSettings& settings = m_given.settings;
        // A dry run lists its files even without the verbose setting, since the listing is all it
        // yields. Sources are listed only when both are set.
        const bool listFiles = m_given.verbose || m_given.nullSeparated || settings.dryRun;
        const bool listSources = m_given.verbose && settings.dryRun;
        CliHost host(context.out, context.err, listFiles, listSources,
                     isatty(fileno(context.err)) != 0, context.interrupted,
                     context.stopOnClosedOutput);
        if (m_given.nullSeparated) host.SetListing(CliHost::Listing::NullSeparated);
        CFileList fileList;
        const RunResult result = RunRename(settings, context.cancel, fileList, host);
        if (settings.dryRun) std::fputs("dry run: nothing was changed\n", context.err);
        // Asked for before the status is chosen, because a failed write to standard output can
        // change it.
        const int outputError = host.FinishOutput();
        // A closed pipe gives 128 + 13 = 141, as if SIGPIPE had ended the program. A failed run
        // goes on to the message below and keeps its status of 1.
        if (outputError == EPIPE && result.end != RunEnd::Failed) return 128 + SIGPIPE;
        if (outputError != 0) {
            std::fprintf(context.err, "tolvane-cli: cannot write to standard output: %s\n",
                         std::strerror(outputError));
            // Only a completed run is turned into 1 by a write error, even one that would have
            // given 4. The other ends keep their own status, such as 3 when nothing was found.
            if (result.end == RunEnd::Completed) return 1;
        }
        return ExitStatus(result, context.stopSignal.load());
    }

private:
    RunOptions m_given;
};

// --undo [RUN]: a run reverted.
class UndoCommand final : public CliCommand {
public:
    // The giver's function holds this and writes to m_given when applied: "--undo=NAME" stores
    // NAME, a bare "--undo" stores an empty text, and the last one given counts.
    UndoCommand()
        : m_giver{"--undo", OptionValue::Attached, "[RUN]",
                  "revert the last run, or the run RUN (a name from --list-runs or\n"
                  "a journal's path): files get their old names back, copies are\n"
                  "removed; a file changed since, or whose old name is taken, is\n"
                  "left alone and listed. After an undo that did not finish\n"
                  "(stopped, killed, or its journal failed) --undo finishes it;\n"
                  "after one that did, it undoes that undo. Empty journals are\n"
                  "passed over.",
                  [this](const std::string& text) -> std::optional<std::string> {
                      m_given.run = text;
                      return std::nullopt;
                  }} {
        m_options = {DryRunOption(m_given.dryRun)};
    }
    const CliOption* Giver() const override { return &m_giver; }
    std::optional<std::string_view> UsageArgument() const override { return "[RUN]"; }

    // The one free argument is the run to revert.
    std::optional<std::string> Check(const std::optional<std::string>& argument) override {
        // Without a free argument, run stays as the option left it; empty stands for the last run.
        if (!argument) return std::nullopt;
        // Refuses a run named twice, as in "--undo=A B", and an empty argument, which would
        // otherwise pass for the last run.
        if (!m_given.run.empty() || argument->empty()) return "--undo takes one RUN";
        m_given.run = *argument;
        return std::nullopt;
    }

    int Run(const CliContext& context) override {
        // Catching begins before the undo does, so a stop signal reaches UndoRun through context.
        context.catchStopSignals();
        return UndoRun(m_given, context);
    }

private:
    CliOption m_giver;
    UndoOptions m_given;
};

// --list-runs: the runs kept.
class ListRunsCommand final : public CliCommand {
public:
    ListRunsCommand()
        : m_giver(GiverOption("--list-runs",
                              "list the runs kept, oldest first: name, start (UTC), mode,\n"
                              "source, save folder, number of files, tab-separated")) {
        m_options = {NullOption(m_nullSeparated)};
    }
    const CliOption* Giver() const override { return &m_giver; }
    // Empty but present: the command gets a usage line of its own, with no argument at its end.
    std::optional<std::string_view> UsageArgument() const override { return std::string_view(); }

    std::optional<std::string> Check(const std::optional<std::string>& argument) override {
        // Tests for presence, not content, so an empty argument is refused as well.
        if (argument) return "--list-runs takes no SOURCE";
        return std::nullopt;
    }

    int Run(const CliContext& context) override { return ListRuns(m_nullSeparated, context); }

private:
    CliOption m_giver;
    bool m_nullSeparated = false;
};

// A command that prints a text and ends: --help, --version.
class AnswerCommand final : public CliCommand {
public:
    AnswerCommand(std::string_view name, std::string_view help, std::string (*answer)())
        : m_giver(GiverOption(name, help)), m_answer(answer) {}
    const CliOption* Giver() const override { return &m_giver; }
    // Makes ParseCommandLine return this command at once, without calling its Check.
    bool TakesAnyOption() const override { return true; }
    std::optional<std::string> Check(const std::optional<std::string>&) override {
        return std::nullopt;
    }
    int Run(const CliContext& context) override {
        // The text is made here, when the command runs, and not when it is constructed.
        std::fputs(m_answer().c_str(), context.out);
        return 0;
    }

private:
    CliOption m_giver;
    // Kept as a function, not as finished text: CliUsage calls MakeCliCommands, so building the
    // help text in the constructor would recurse without end.
    std::string (*m_answer)();
};

}  // namespace

// The order shows in the help text and decides between --help and --version when both are given.
// RunCommand has to be in the list, being the one without a giver that DefaultCommand looks for.
std::vector<std::unique_ptr<CliCommand>> MakeCliCommands() {
    std::vector<std::unique_ptr<CliCommand>> commands;
    commands.push_back(std::make_unique<RunCommand>());
    commands.push_back(std::make_unique<UndoCommand>());
    commands.push_back(std::make_unique<ListRunsCommand>());
    commands.push_back(std::make_unique<AnswerCommand>("--help", "show this text", CliUsage));
    // The lambda captures nothing, so it converts to the plain function pointer that AnswerCommand
    // takes.
    commands.push_back(std::make_unique<AnswerCommand>("--version", "show the version number",
                                                       [] { return std::string(kCliVersion); }));
    return commands;
}

}  // namespace tolvane
