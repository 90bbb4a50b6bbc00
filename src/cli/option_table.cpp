/*
 * Builds the option entries that several commands share and lays out the option part of the help
 * text. An entry made here carries a function that writes to a flag of the caller, so declaring an
 * option also says where its result goes.
 */
#include "cli/option_table.h"

namespace tolvane {

// The entry keeps a reference to flag, which must therefore outlive it, copies included. Its
// function ignores the text it is given and cannot fail.
CliOption FlagOption(std::string_view name, std::string_view help, bool& flag) {
    return {name,
            OptionValue::None,
            {},
            help,
            [&flag](const std::string&) -> std::optional<std::string> {
                flag = true;
                return std::nullopt;
            }};
}

CliOption DryRunOption(bool& dryRun) {
    return FlagOption("--dry-run",
                      "change nothing; print the names a real run would give (with\n"
                      "--undo: the names the undo would give back, the copies it would\n"
                      "remove, and what it would leave alone and why)",
                      dryRun);
}

CliOption NullOption(bool& nullSeparated) {
    return FlagOption("--null",
                      "print the list as old path, a zero byte, new path, a zero\n"
                      "byte per file (for scripts); the summary goes to standard error\n"
                      "(with --list-runs: each run's seven fields, each followed by a\n"
                      "zero byte; an empty save folder or \"undo of\": none)",
                      nullSeparated);
}

namespace {

// The column where an option's help begins.
constexpr std::size_t kHelpColumn = 17;

}  // namespace

std::string OptionsHelp(const std::vector<CliOption>& options) {
    std::string text;
    for (const CliOption& option : options) {
        std::string head = "  " + std::string(option.name);
        if (!option.valueName.empty()) head += " " + std::string(option.valueName);
        // The help begins beside the head when two spaces are left, else below it.
        if (head.size() + 2 > kHelpColumn) {
            // "  --save DIR" has 12 characters and gets 5 spaces; "  --video-time SOURCE" has 21
            // and takes its own line. Clearing head also keeps the subtraction below from
            // wrapping.
            text += head + "\n";
            head.clear();
        }
        std::string_view help = option.help;
        // Head is cleared after the first line, so later lines are indented by the full column.
        for (std::size_t end = 0; end != std::string_view::npos; head.clear()) {
            end = help.find('\n');
            text += head + std::string(kHelpColumn - head.size(), ' ');
            text.append(help.substr(0, end)).append("\n");
            if (end != std::string_view::npos) help.remove_prefix(end + 1);
        }
    }
    return text;
}

}  // namespace tolvane
