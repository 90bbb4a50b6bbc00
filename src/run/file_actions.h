#pragma once

#include <string>
#include <unordered_set>

#include "platform/file_ops.h"

namespace tolvane {

// The probe and the two acts of the name builder.
class FileActions {
public:
    virtual ~FileActions() = default;
    virtual bool Exists(const std::string& path) = 0;
    virtual ActResult Rename(const std::string& from, const std::string& to) = 0;
    virtual ActResult Copy(const std::string& from, const std::string& to) = 0;
};

// The real file system.
class DiskActions : public FileActions {
public:
    bool Exists(const std::string& path) override { return PathExists(path); }
    ActResult Rename(const std::string& from, const std::string& to) override {
        return RenameNoReplace(from, to);
    }
    ActResult Copy(const std::string& from, const std::string& to) override {
        return CopyNoReplace(from, to);
    }
};

// Changes nothing on disk, but remembers the names that the acts of this run
// would have taken and freed, so that later probes see them as a real run would.
class DryRunActions : public FileActions {
public:
    bool Exists(const std::string& path) override;
    ActResult Rename(const std::string& from, const std::string& to) override;
    ActResult Copy(const std::string& from, const std::string& to) override;

private:
    std::unordered_set<std::string> m_taken;
    std::unordered_set<std::string> m_freed;
};

}  // namespace tolvane
