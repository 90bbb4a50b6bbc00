#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

struct CliOptions;

// What an option takes after its name.
enum class OptionValue {
    None,      // nothing: "--video"
    Required,  // a value, as "--mode 3" or "--mode=3"
    Attached,  // nothing, or a value only as "--undo=RUN"
};

// One option of the command line, declared once: what --help says of it and
// what it sets. apply gets the value (empty for an option that takes none)
// and returns why the value cannot be used, or nothing.
struct CliOption {
    std::string_view name;  // "--mode"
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

}  // namespace tolvane
