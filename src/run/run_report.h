#pragma once

#include <string>
#include <vector>

#include "run/collect/file_list.h"
#include "run/run_result.h"
#include "run/settings/run_settings.h"

namespace tolvane {

// What a run tells whoever drove it when it is over: how it ended, with the
// settings it ran with and the folders its collection could not read.
struct RunReport {
    RunResult result;
    RunSettings settings;
    std::vector<UnreadableFolder> unreadableFolders;  // each with its errno

    // The folder whose files were given their names: the save folder when one was set.
    const std::string& TargetFolder() const {
        return settings.saveDir.empty() ? settings.sourceDir : settings.saveDir;
    }
};

// The summary of the information box: how many files were named, in which
// way and where, and, keeping files together, what moved with them.
std::string SummaryText(const RunReport& report);

}  // namespace tolvane
