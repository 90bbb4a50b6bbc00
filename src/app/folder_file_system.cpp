/*
 * Answers which file system a folder lies on, from the one probe shared by the whole program when
 * set, otherwise from FileSystemOf.
 */
#include "app/folder_file_system.h"

#include <utility>

namespace tolvane::app {

namespace {

FolderFileSystem::Probe& CurrentProbe() {
    static FolderFileSystem::Probe probe;
    return probe;
}

}  // namespace

FileSystemKind FolderFileSystem::Of(const std::string& folder) {
    if (CurrentProbe()) return CurrentProbe()(folder);
    return FileSystemOf(folder);
}

void FolderFileSystem::SetProbe(Probe probe) { CurrentProbe() = std::move(probe); }

}  // namespace tolvane::app
