#pragma once

#include <cstdint>

#include "platform/cancel_event.h"
#include "run/file_list.h"
#include "run/run_host.h"
#include "run/run_settings.h"

namespace tolvane {

enum class RunEnd {
    Completed,     // every collected file was done
    NothingFound,  // no file matched
    Stopped,       // the user confirmed the stop question
    Failed,        // a file could not be renamed or copied
};

struct RunResult {
    RunEnd end = RunEnd::Completed;
    std::uint32_t doneCount = 0;
    std::uint32_t nextSequence = 0;
    std::uint32_t linksLeftOut = 0;     // links to files that were not collected
    std::size_t unreadableFolders = 0;  // folders that could not be read
};

// One whole rename run on the calling thread: collects the files below the
// source folder into fileList (kept until the next run), gives each its new
// name, and reports everything through host. The cancel event is tested
// before each file.
RunResult RunRename(const RunSettings& settings, CancelEvent& cancel, CFileList& fileList,
                    RunHost& host);

}  // namespace tolvane
