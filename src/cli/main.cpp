#include <signal.h>

#include <atomic>
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/listing_text.h"
#include "platform/cancel_event.h"

namespace {

std::atomic<bool> g_interrupted{false};
std::atomic<int> g_stopSignal{0};
tolvane::CancelEvent g_cancel;

// Ctrl+C, SIGTERM and SIGHUP ask the command to stop after the file in
// progress; the first of them gives the exit status.
void OnStopSignal(int signal) {
    int none = 0;
    g_stopSignal.compare_exchange_strong(none, signal);
    g_interrupted.store(true);
    g_cancel.Set();
}

// A closed pipe on standard output is not a signal that kills the run
// mid-way: the failed write (EPIPE) stops it like the signals above.
void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

void StopOnClosedOutput() { OnStopSignal(SIGPIPE); }

}  // namespace

int main(int argc, char** argv) {
    const auto commands = tolvane::MakeCliCommands();
    std::string error;
    tolvane::CliCommand* command = tolvane::ParseCommandLine(commands, argc - 1, argv + 1, error);
    if (!command) {
        // The messages quote the arguments, which may be paths.
        std::fprintf(stderr, "tolvane-cli: %s\nTry 'tolvane-cli --help'.\n",
                     tolvane::PathStyle::For(stderr).Path(error).c_str());
        return 2;
    }
    return command->Run({stdout, stderr, g_cancel, g_interrupted, g_stopSignal, CatchStopSignals,
                         StopOnClosedOutput});
}
