#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// What an option takes after its name.
enum class OptionValue {
    None,      // nothing: "--video"
    Required,  // a value, as "--mode 3" or "--mode=3"
    Attached,  // nothing, or a value only as "--undo=RUN"
};

// One option of a command, declared once: what --help says of it and what
// it sets in its command. apply gets the value (empty for an option that
// takes none) and returns why the value cannot be used, or nothing.
struct CliOption {
    std::string_view name;  // "--mode"
    OptionValue value = OptionValue::None;
    std::string_view valueName;  // as --help shows it: "N", "[RUN]"; empty for none
    std::string_view help;       // its lines in --help, separated by "\n"
    std::function<std::optional<std::string>(const std::string&)> apply;
};

// An option that sets a flag.
CliOption FlagOption(std::string_view name, std::string_view help, bool& flag);

// The options that more than one command takes, declared once: --dry-run
// (a run, --undo) and --null (a run, --list-runs).
CliOption DryRunOption(bool& dryRun);
CliOption NullOption(bool& nullSeparated);

// The options' lines of --help: the name and its value, then its help from
// column 18 (on the next line when the name and value do not leave room).
std::string OptionsHelp(const std::vector<CliOption>& options);

}  // namespace tolvane
