/*
 * Turns the command line into CliOptions, builds the help text and checks the folders of a run.
 * The option table is the common source: it gives names, the commands an option belongs to and the
 * apply function that stores its value. ParseCliOptions first applies the arguments in order, then
 * makes the checks that need the whole line, such as whether an option fits the command.
 * CheckCliOptions is the later step that looks at the file system; it is meant for a run, since
 * the other commands return with no source folder set.
 */
#include "cli_options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "cli/option_table.h"
#include "platform/folder_checks.h"
#include "run/texts/run_texts.h"

namespace tolvane {

namespace {

constexpr std::string_view kUsageText =
    "Gives the photos and videos below SOURCE new names built from the moment\n"
    "they were taken (JPEG: the EXIF shot date; other files: the last-write time).\n"
    "\n"
    "Options of a run:\n";

// The usage line of a command that --undo or --list-runs gives: the
// options that apply to it, then its argument.
std::string CommandUsage(CliCommand command, std::string_view argument) {
    // Seven spaces put the line under the text after "Usage: ". An option that needs a value V
    // comes out as " [--name V]", one without as " [--name]".
    std::string line = "       tolvane-cli " + std::string(CommandOption(command));
    for (const CliOption& option : OptionsOf(command)) {
        line += " [" + std::string(option.name);
        if (option.value == OptionValue::Required) line += " " + std::string(option.valueName);
        line += "]";
    }
    if (!argument.empty()) line += " " + std::string(argument);
    return line + "\n";
}

constexpr std::string_view kUsageTail =
    "\n"
    "On a terminal, control bytes in the paths printed show as \\t \\n \\r \\xNN\n"
    "(a backslash as \\\\).\n"
    "Exit status: 0 every file done, 1 stopped at a file that could not be renamed\n"
    "or copied, 2 bad arguments or folders (nothing touched; also a save folder that is\n"
    "the source folder), 3 no file found, 4 done, but some folders could not be read\n"
    "(each is printed with its reason), 130 stopped by Ctrl+C, 143 by SIGTERM,\n"
    "129 by SIGHUP, 141 by a closed pipe on standard output (each after the file in\n"
    "progress). A failed write to standard output is reported and gives 1.\n"
    "--undo: 0 every file reverted, 1 some left alone, 2 no such run or an option\n"
    "that does not apply to it (with --dry-run: as the undo would end).\n"
    "Every run is kept in $XDG_STATE_HOME/tolvane/runs (~/.local/state/tolvane/runs).\n";

}  // namespace

std::string CliUsage() {
    // Takes the options that do not belong to a run, plus those marked for any command, which the
    // first test alone could drop.
    std::vector<CliOption> others;
    for (const CliOption& option : CliOptionTable())
        if ((option.commands & Commands(CliCommand::Run)) == 0 || option.commands == kAnyCommand)
            others.push_back(option);
    return "Usage: tolvane-cli [options] SOURCE\n" + CommandUsage(CliCommand::Undo, "[RUN]") +
           CommandUsage(CliCommand::ListRuns, {}) + std::string(kUsageText) +
           OptionsHelp(OptionsOf(CliCommand::Run)) + "\nOther commands:\n" + OptionsHelp(others) +
           std::string(kUsageTail);
}

// TOLVANE_VERSION must be a macro holding a string literal, as it is joined to its neighbours at
// compile time.
const char* const kCliVersion = "tolvane-cli " TOLVANE_VERSION "\n";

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

}  // namespace

std::optional<CliOptions> ParseCliOptions(int argc, const char* const* argv, std::string& error) {
    CliOptions options;
    // Set before the loop, so that a value stored by an option replaces it.
    options.settings.sequence = ParseStartNumber("1");
    std::optional<std::string> source;
    // Kept for the check after the loop: which command is meant is known only at the end, as
    // --undo may follow the options it rules out.
    std::vector<const CliOption*> given;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        // An empty argument and a lone "-" count as free arguments too. After "--" so does
        // everything else: "-- -photos" names the folder "-photos".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            // Tests whether an argument was seen, not whether it has text, so an empty one also
            // uses up the single place.
            if (source) {
                error = "only one SOURCE folder may be given";
                return std::nullopt;
            }
            source = std::string(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // There are no one-dash options. A value such as "-5" after an option that needs one does
        // not come here, as it is consumed together with that option.
        if (arg[1] != '-') {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        // Split at the first "=", so "--save=a=b" gives the value "a=b". "--save=" gives an empty
        // value that still counts as given, and the next argument is not taken.
        if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = std::string(arg.substr(eq + 1));
        }
        const CliOption* option = FindCliOption(name);
        if (!option) {
            error = "unknown option " + std::string(name);
            return std::nullopt;
        }
        if (option->value == OptionValue::None && inlineValue) {
            error = "option " + std::string(name) + " takes no value";
            return std::nullopt;
        }
        if (option->value == OptionValue::Required && !inlineValue) {
            if (i + 1 == argc) {
                error = "option " + std::string(name) + " needs a value";
                return std::nullopt;
            }
            // The next argument is taken as it is, even when it begins with a dash or is "--"; the
            // step of i keeps the loop from reading it again.
            inlineValue = std::string(argv[++i]);
        }
        // Values are stored in the order given. An option without a value gets an empty string; a
        // returned text is the problem and ends the parsing.
        if (auto problem = option->apply(options, inlineValue.value_or(std::string()))) {
            error = std::move(*problem);
            return std::nullopt;
        }
        given.push_back(option);
    }
    // Comes before the checks below, so --help is answered beside options that do not fit
    // together. An error met in the loop still wins.
    if (options.help || options.version) return options;
    if (options.undo && options.listRuns) {
        error = "--undo and --list-runs cannot be given together";
        return std::nullopt;
    }
    const CliCommand command = options.undo       ? CliCommand::Undo
                               : options.listRuns ? CliCommand::ListRuns
                                                  : CliCommand::Run;
    for (const CliOption* option : given) {
        // The commands are bits of a mask: no common bit means the option is not for this command.
        if ((option->commands & Commands(command)) == 0) {
            error = "option " + std::string(option->name) + " does not apply to " +
                    (command == CliCommand::Run ? std::string("a run")
                                                : std::string(CommandOption(command)));
            return std::nullopt;
        }
    }
    if (options.listRuns) {
        if (source) {
            error = "--list-runs takes no SOURCE";
            return std::nullopt;
        }
        return options;
    }
    if (options.undo) {
        // The one free argument is the run to revert.
        if (source) {
            // undoRun already has text here when an option stored it, so a free argument would be
            // a second run. An empty argument is refused because an empty undoRun means the last
            // run.
            if (!options.undoRun.empty() || source->empty()) {
                error = "--undo takes one RUN";
                return std::nullopt;
            }
            options.undoRun = *source;
        }
        return options;
    }
    if (!source || source->empty()) {
        error = "no SOURCE folder given";
        return std::nullopt;
    }
    options.settings.sourceDir = *source;
    const RunSettings& settings = options.settings;
    // An empty saveDir means renaming in place, where neither setting applies. When both are set
    // the message names --folders.
    if (settings.saveDir.empty() && (settings.dateFolders || settings.skipCopied)) {
        error = std::string(settings.dateFolders ? "--folders" : "--skip-copied") +
                " works only when copying: give a save folder with --save";
        return std::nullopt;
    }
    // dayBeginsGiven records that the option was there.
    if (options.dayBeginsGiven && !settings.dateFolders) {
        error = "--day-begins works only with --folders";
        return std::nullopt;
    }
    return options;
}

std::optional<std::string> CheckCliOptions(const CliOptions& options) {
    const RunSettings& s = options.settings;
    if (auto problem = FolderProblem("source folder", s.sourceDir)) return problem;
    // Reading lists the folder's entries, the execute bit lets them be reached; both are needed.
    if (access(s.sourceDir.c_str(), R_OK | X_OK) != 0)
        return "source folder \"" + s.sourceDir + "\" cannot be read";
    if (!s.saveDir.empty()) {
        if (auto problem = FolderProblem("save folder", s.saveDir)) return problem;
        // Copies into the source folder would be renamed originals' twins,
        // taken up again by every later run: the same folder under any
        // spelling ("src/", "src/.", a link to it) is refused.
        if (IsSameFolder(s.saveDir, s.sourceDir))
            return "save folder \"" + s.saveDir + "\" is the source folder; choose another one";
        // Creating an entry in a folder takes write and execute permission together.
        if (access(s.saveDir.c_str(), W_OK | X_OK) != 0)
            return "save folder \"" + s.saveDir + "\" cannot be written";
    }
    // Comes last, so a problem with a folder is reported before one with the settings.
    if (const auto problem = SettingsProblemOf(s))
        return std::string(SettingsProblemText(*problem));
    return std::nullopt;
}

}  // namespace tolvane
