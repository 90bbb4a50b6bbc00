#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_table.h"
#include "platform/cancel_event.h"

namespace tolvane {

// What a command runs with: the standard streams, and the stop signals
// (Ctrl+C, SIGTERM, SIGHUP) that main catches once a command asks it to.
struct CliContext {
    std::FILE* out;
    std::FILE* err;
    CancelEvent& cancel;                   // set by a stop signal
    const std::atomic<bool>& interrupted;  // set by a stop signal
    const std::atomic<int>& stopSignal;    // the first stop signal; 0 while none came
    void (*catchStopSignals)();            // from now on, catch the stop signals
    void (*stopOnClosedOutput)();          // a closed pipe on out stops as a signal would
};

// One command of tolvane-cli: the option that gives it (none for a run, the
// default), the options it takes, its usage line, the checks of what it was
// given, and its run. A command holds what its options set.
class CliCommand {
public:
    CliCommand() = default;
    // Its options set the command's own fields: it stays where it was made.
    CliCommand(const CliCommand&) = delete;
    CliCommand& operator=(const CliCommand&) = delete;
    virtual ~CliCommand() = default;

    // The option that gives the command ("--undo"); null for a run.
    virtual const CliOption* Giver() const { return nullptr; }
    // The options it takes beside its giver, in the order --help lists them.
    const std::vector<CliOption>& Options() const { return m_options; }
    // Whether it takes any option of another command (and leaves it unused):
    // --help and --version answer whatever else was given.
    virtual bool TakesAnyOption() const { return false; }
    // The argument its usage line names after its options ("[RUN]"), when
    // it has a usage line of its own.
    virtual std::optional<std::string_view> UsageArgument() const { return std::nullopt; }
    // Checks what the command line gave it: the free argument, when one was
    // given, and its options together. The problem, or nothing.
    virtual std::optional<std::string> Check(const std::optional<std::string>& argument) = 0;
    // Does the command; returns the exit status.
    virtual int Run(const CliContext& context) = 0;

    // How the messages name the command: "a run", "--undo".
    std::string Named() const;
    // The option of the command called name, its giver included; null when
    // it has none.
    const CliOption* Option(std::string_view name) const;

protected:
    std::vector<CliOption> m_options;
};

// The commands of tolvane-cli, each with nothing set yet: a run, --undo,
// --list-runs, --help, --version, in the order --help lists them.
std::vector<std::unique_ptr<CliCommand>> MakeCliCommands();

// Reads the arguments (without the program name) into the command they
// give, among commands. On a problem, returns null and puts a one-line
// message in error.
CliCommand* ParseCommandLine(const std::vector<std::unique_ptr<CliCommand>>& commands, int argc,
                             const char* const* argv, std::string& error);

// The answer to --help: the usage lines of the commands, the options of a
// run, the other commands, the exit statuses.
std::string CliUsage();

// The answer to --version: the program's name and version, one line.
extern const char* const kCliVersion;

}  // namespace tolvane
