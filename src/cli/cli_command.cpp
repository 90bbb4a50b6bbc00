/*
 * Turns the argument list into one checked command, and builds the help text, both from the option
 * tables the commands carry. Parsing sets options in the commands as it reads, then settles which
 * command was asked for, refuses options that command does not take, and leaves the last word to
 * its Check. The help text is built from a fresh set of commands, so nothing parsed shows in it.
 */
#include "cli/cli_command.h"

#include <algorithm>

namespace tolvane {

namespace {

using Commands = std::vector<std::unique_ptr<CliCommand>>;

// The command given when no option gives one: a run.
CliCommand& DefaultCommand(const Commands& commands) {
    // The result is used without a test for end(), so commands must hold one without a giver. One
    // star is for the iterator, the other for the unique_ptr.
    return **std::find_if(commands.begin(), commands.end(),
                          [](const auto& command) { return command->Giver() == nullptr; });
}

// Ends with the heading that CliUsage puts the run's option list right under.
constexpr std::string_view kUsageText =
    "Gives the photos and videos below SOURCE new names built from the moment\n"
    "they were taken (JPEG: the EXIF shot date; other files: the last-write time).\n"
    "\n"
    "Options of a run:\n";

// The usage line of a command that an option gives: the option, the
// options the command takes, then its argument.
std::string CommandUsage(const CliCommand& command, std::string_view argument) {
    std::string line = "       tolvane-cli " + std::string(command.Giver()->name);
    for (const CliOption& option : command.Options()) {
        line += " [" + std::string(option.name);
        // Only a required value is named here; an option whose value may be left out shows its
        // name alone.
        if (option.value == OptionValue::Required) line += " " + std::string(option.valueName);
        line += "]";
    }
    if (!argument.empty()) line += " " + std::string(argument);
    return line + "\n";
}

// The statuses told here must be kept in step with what the commands' Run methods return. The
// doubled backslashes print as single ones.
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

// An option of the command line with the commands that take it.
struct GivenOption {
    // Views the text of argv, which outlives the parse.
    std::string_view name;
    std::vector<std::pair<CliCommand*, const CliOption*>> takers;
};

// The pointers lead into the commands' own option tables, so they hold only while the commands
// live and their tables stay unchanged.
GivenOption TakersOf(const Commands& commands, std::string_view name) {
    GivenOption given{name, {}};
    for (const auto& command : commands) {
        if (const CliOption* option = command->Option(name))
            given.takers.emplace_back(command.get(), option);
    }
    return given;
}

}  // namespace

std::string CliCommand::Named() const {
    return Giver() ? std::string(Giver()->name) : std::string("a run");
}

const CliOption* CliCommand::Option(std::string_view name) const {
    // The giver is kept apart from m_options, so it is looked at first.
    if (Giver() && Giver()->name == name) return Giver();
    const auto found =
        std::find_if(m_options.begin(), m_options.end(),
                     [name](const CliOption& option) { return option.name == name; });
    return found == m_options.end() ? nullptr : &*found;
}

// Each option is set, as it comes, in every command that takes it: the
// command is known only once every argument was read.
CliCommand* ParseCommandLine(const Commands& commands, int argc, const char* const* argv,
                             std::string& error) {
    std::optional<std::string> argument;
    std::vector<std::string_view> given;
    std::vector<CliCommand*> asked;  // the commands whose giver was given
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        // An empty argument and a lone "-" count as the free argument, as does everything after
        // "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (argument) {
                error = "only one SOURCE folder may be given";
                return nullptr;
            }
            argument = std::string(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // There are no one-dash options: "-n" is refused, not split into letters.
        if (arg[1] != '-') {
            error = "unknown option " + std::string(arg);
            return nullptr;
        }
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        // Only the first '=' splits: "--x=a=b" gives the name "--x" and the value "a=b".
        if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = std::string(arg.substr(eq + 1));
        }
        const GivenOption option = TakersOf(commands, name);
        if (option.takers.empty()) {
            error = "unknown option " + std::string(name);
            return nullptr;
        }
        // The first taker speaks for all, so commands that share an option name must declare it
        // with the same kind of value.
        const OptionValue value = option.takers.front().second->value;
        if (value == OptionValue::None && inlineValue) {
            error = "option " + std::string(name) + " takes no value";
            return nullptr;
        }
        if (value == OptionValue::Required && !inlineValue) {
            if (i + 1 == argc) {
                error = "option " + std::string(name) + " needs a value";
                return nullptr;
            }
            // The next argument becomes the value whatever it looks like, even "--" or the name of
            // another option.
            inlineValue = std::string(argv[++i]);
        }
        for (const auto& [command, taken] : option.takers) {
            // An option with no value given is applied with an empty text. A refusal by one taker
            // ends the parse, even if another command would have been chosen in the end.
            if (auto problem = taken->apply(inlineValue.value_or(std::string()))) {
                error = std::move(*problem);
                return nullptr;
            }
            // Comparing pointers tells the giver from an ordinary option. The search keeps a giver
            // that is given twice from looking like two commands.
            if (taken == command->Giver() &&
                std::find(asked.begin(), asked.end(), command) == asked.end())
                asked.push_back(command);
        }
        given.push_back(option.name);
    }
    // In table order; the commands that answer whatever else was given first.
    std::vector<CliCommand*> inOrder;
    // Walking the table instead of asked makes the result independent of the order typed:
    // "--version --help" answers --help, which stands first in the table.
    for (const auto& command : commands) {
        if (std::find(asked.begin(), asked.end(), command.get()) == asked.end()) continue;
        // Returns before the conflict and option tests and before Check. Unknown options and bad
        // values were still refused in the loop above.
        if (command->TakesAnyOption()) return command.get();
        inOrder.push_back(command.get());
    }
    asked = std::move(inOrder);
    if (asked.size() > 1) {
        error = asked[0]->Named() + " and " + asked[1]->Named() + " cannot be given together";
        return nullptr;
    }
    CliCommand& command = asked.empty() ? DefaultCommand(commands) : *asked.front();
    for (const std::string_view name : given) {
        // What the option set in the commands not chosen has no effect, as only the returned
        // command is run.
        if (!command.Option(name)) {
            error = "option " + std::string(name) + " does not apply to " + command.Named();
            return nullptr;
        }
    }
    // Comes last because Check weighs options against each other and needs all of them set.
    if (auto problem = command.Check(argument)) {
        error = std::move(*problem);
        return nullptr;
    }
    return &command;
}

std::string CliUsage() {
    const Commands commands = MakeCliCommands();
    const CliCommand& run = DefaultCommand(commands);
    // The default command must give a usage argument, since it is read here without a test.
    std::string usage = "Usage: tolvane-cli [options] " + std::string(*run.UsageArgument()) + "\n";
    std::vector<CliOption> others;
    for (const auto& command : commands) {
        if (!command->Giver()) continue;
        // A command without a usage argument gets no line here but is still listed among the
        // others. An empty argument does get a line.
        if (const auto argument = command->UsageArgument())
            usage += CommandUsage(*command, *argument);
        others.push_back(*command->Giver());
    }
    return usage + std::string(kUsageText) + OptionsHelp(run.Options()) + "\nOther commands:\n" +
           OptionsHelp(others) + std::string(kUsageTail);
}

// Joined at compile time, so TOLVANE_VERSION must be defined as a string literal.
const char* const kCliVersion = "tolvane-cli " TOLVANE_VERSION "\n";

}  // namespace tolvane
