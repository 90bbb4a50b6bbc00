#pragma once

#include <string>
#include <unordered_map>

#include "platform/folder_checks.h"
#include "run/acts/file_actions.h"
#include "run/acts/name_index.h"
#include "run/acts/root_folder.h"

namespace tolvane {

// Changes nothing on disk. The run's name index lists each target folder as
// the run first needs it and keeps the names this run would have taken and
// vacated. In a folder it could not list, a name the index leaves open is
// taken when something has it on disk and the run has not vacated it, looked
// up as the real act reaches it, from the roots one folder at a time. A
// target folder's name length limit and writability are checked once, with
// its first file.
class DryRunActions : public FileActions {
public:
    DryRunActions(const NameIndex& names, const std::string& sourceRoot,
                  const std::string& saveRoot = {})
        : m_names(names), m_source(sourceRoot), m_save(saveRoot) {}
    ActResult Rename(const std::string& from, const std::string& to) override;
    ActResult Copy(const std::string& from, const std::string& to) override;
    // A dry run makes no copy: there is none to take back.
    ActResult RemoveCopy(const std::string&, const std::string&) override {
        return {ActStatus::Done, 0};
    }

private:
    ActResult WouldTake(const std::string& to);

    const NameIndex& m_names;
    RootFolder m_source;
    RootFolder m_save;
    // Each target folder's checks, made once: nothing changes in a dry run.
    std::unordered_map<std::string, FolderRoom> m_folders;
};

}  // namespace tolvane
