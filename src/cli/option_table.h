#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

struct CliOptions;

// The commands of the command line: a run (the default), the undo of a run
// (--undo) and the list of the runs kept (--list-runs).
enum class CliCommand : unsigned {
    Run = 1,
    Undo = 2,
    ListRuns = 4,
};

// A set of commands, as an option applies to them.
using CliCommands = unsigned;
constexpr CliCommands kAnyCommand = 7;
constexpr CliCommands Commands(CliCommand command) { return static_cast<CliCommands>(command); }
constexpr CliCommands operator|(CliCommand a, CliCommand b) { return Commands(a) | Commands(b); }

// The option that gives the command ("--undo"); empty for a run.
std::string_view CommandOption(CliCommand command);

// What an option takes after its name.
enum class OptionValue {
    None,      // nothing: "--video"
    Required,  // a value, as "--mode 3" or "--mode=3"
    Attached,  // nothing, or a value only as "--undo=RUN"
};

// One option of the command line, declared once: the commands it applies
// to, what --help says of it and what it sets. apply gets the value (empty
// for an option that takes none) and returns why the value cannot be used,
// or nothing. An option given to a command it does not apply to is refused.
struct CliOption {
    std::string_view name;  // "--mode"
    CliCommands commands = Commands(CliCommand::Run);
    OptionValue value = OptionValue::None;
    std::string_view valueName;  // as --help shows it: "N", "[RUN]"; empty for none
    std::string_view help;       // its lines in --help, separated by "\n"
    std::function<std::optional<std::string>(CliOptions&, const std::string&)> apply;
};

// The options of tolvane-cli, in the order --help lists them.
const std::vector<CliOption>& CliOptionTable();

// The option of the table called name ("--mode"), or null.
const CliOption* FindCliOption(std::string_view name);

// The options' lines of --help: the name and its value, then its help from
// column 18 (on the next line when the name and value do not leave room).
std::string OptionsHelp(const std::vector<CliOption>& options);

// The options of the table that apply to the command, in table order;
// without the options that give a command, and without those that apply to
// every command (--help, --version).
std::vector<CliOption> OptionsOf(CliCommand command);

}  // namespace tolvane
