#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/cli_host.h"
#include "cli/cli_options.h"
#include "cli/journal_commands.h"
#include "cli/listing_text.h"
#include "platform/cancel_event.h"
#include "run/collect/file_list.h"
#include "run/rename_run.h"

namespace {

std::atomic<bool> g_interrupted{false};
std::atomic<int> g_stopSignal{0};
tolvane::CancelEvent g_cancel;

// Ctrl+C, SIGTERM and SIGHUP ask the run to stop after the file in progress;
// the first of them gives the exit status.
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

int ExitStatus(const tolvane::RunResult& result) {
    switch (result.end) {
    case tolvane::RunEnd::Completed: return result.unreadableFolders > 0 ? 4 : 0;
    case tolvane::RunEnd::Failed: return 1;
    case tolvane::RunEnd::NothingFound: return 3;
    case tolvane::RunEnd::Stopped: return 128 + g_stopSignal.load();
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = tolvane::ParseCliOptions(argc - 1, argv + 1, error);
    if (!options) {
        // The messages quote the arguments, which may be paths.
        std::fprintf(stderr, "tolvane-cli: %s\nTry 'tolvane-cli --help'.\n",
                     tolvane::PathStyle::For(stderr).Path(error).c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(tolvane::CliUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(tolvane::kCliVersion, stdout);
        return 0;
    }
    if (options->undo) {
        CatchStopSignals();
        return tolvane::UndoCommand(options->undoRun, options->settings.dryRun, stdout, stderr,
                                    g_cancel, g_interrupted, g_stopSignal);
    }
    if (options->listRuns) return tolvane::ListRunsCommand(stdout, stderr, options->nullSeparated);
    if (const auto problem = tolvane::CheckCliOptions(*options)) {
        std::fprintf(stderr, "tolvane-cli: %s\n",
                     tolvane::PathStyle::For(stderr).Path(*problem).c_str());
        return 2;
    }

    CatchStopSignals();
    const bool listFiles = options->verbose || options->nullSeparated || options->settings.dryRun;
    const bool listSources = options->verbose && options->settings.dryRun;
    tolvane::CliHost host(stdout, stderr, listFiles, listSources, isatty(STDERR_FILENO) != 0,
                          g_interrupted, [] { OnStopSignal(SIGPIPE); });
    if (options->nullSeparated) host.SetListing(tolvane::CliHost::Listing::NullSeparated);
    tolvane::CFileList fileList;
    const tolvane::RunResult result =
        tolvane::RunRename(options->settings, g_cancel, fileList, host);
    if (options->settings.dryRun) std::fputs("dry run: nothing was changed\n", stderr);
    const int outputError = host.FinishOutput();
    if (outputError == EPIPE && result.end != tolvane::RunEnd::Failed) return 128 + SIGPIPE;
    if (outputError != 0) {
        std::fprintf(stderr, "tolvane-cli: cannot write to standard output: %s\n",
                     std::strerror(outputError));
        if (result.end == tolvane::RunEnd::Completed) return 1;
    }
    return ExitStatus(result);
}
