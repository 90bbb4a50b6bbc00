#pragma once

#include <functional>
#include <string>

#include "platform/folder_checks.h"

namespace tolvane::app {

// The file system a folder lies on, as the window asks before a run. A test
// puts its own answer in place, as no memory card is at hand there.
class FolderFileSystem {
public:
    using Probe = std::function<FileSystemKind(const std::string&)>;

    static FileSystemKind Of(const std::string& folder);
    // An empty probe puts the system's own answer back.
    static void SetProbe(Probe probe);
};

}  // namespace tolvane::app
