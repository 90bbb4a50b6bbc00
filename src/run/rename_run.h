#pragma once

#include <cstdint>

#include "platform/cancel_event.h"
#include "run/acts/disk.h"
#include "run/collect/file_list.h"
#include "run/run_host.h"
#include "run/run_result.h"
#include "run/settings/run_settings.h"

namespace tolvane {

// One whole rename run on the calling thread: collects the files below the
// source folder into fileList (kept until the next run), gives each its new
// name, and reports everything through host. The cancel event is tested
// before each file; it is the caller's, who clears it before the run: a
// stop asked for before the run began is asked about at its first file. A
// stop the user then declines is cleared, so that it is asked once.
RunResult RunRename(const RunSettings& settings, CancelEvent& cancel, CFileList& fileList,
                    RunHost& host);
// The same acting on disk, which acts below the run's source and save
// folders as the real disk's acts do; a dry run changes nothing and only
// reads the disk as it is.
RunResult RunRename(const RunSettings& settings, CancelEvent& cancel, CFileList& fileList,
                    RunHost& host, Disk& disk);

}  // namespace tolvane
