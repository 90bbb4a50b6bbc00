#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "cli/cli_host.h"
#include "cli/cli_options.h"
#include "platform/cancel_event.h"
#include "run/file_list.h"
#include "run/rename_run.h"

namespace {

std::atomic<bool> g_interrupted{false};
tolvane::CancelEvent g_cancel;

// Ctrl+C asks the run to stop after the file in progress.
void OnInterrupt(int) {
    g_interrupted.store(true);
    g_cancel.Set();
}

void CatchInterrupt() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

int ExitStatus(tolvane::RunEnd end) {
    switch (end) {
    case tolvane::RunEnd::Completed: return 0;
    case tolvane::RunEnd::Failed: return 1;
    case tolvane::RunEnd::NothingFound: return 3;
    case tolvane::RunEnd::Stopped: return 130;
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = tolvane::ParseCliOptions(argc - 1, argv + 1, error);
    if (!options) {
        std::fprintf(stderr, "tolvane-cli: %s\nTry 'tolvane-cli --help'.\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(tolvane::kCliUsage, stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(tolvane::kCliVersion, stdout);
        return 0;
    }
    if (const auto problem = tolvane::CheckCliOptions(*options)) {
        std::fprintf(stderr, "tolvane-cli: %s\n", problem->c_str());
        return 2;
    }

    CatchInterrupt();
    const bool listFiles = options->verbose || options->settings.dryRun;
    tolvane::CliHost host(stdout, stderr, listFiles, isatty(STDERR_FILENO) != 0, g_interrupted);
    tolvane::CFileList fileList;
    const tolvane::RunResult result =
        tolvane::RunRename(options->settings, g_cancel, fileList, host);
    if (options->settings.dryRun) std::fputs("dry run: nothing was changed\n", stderr);
    return ExitStatus(result.end);
}
