#pragma once

#include <set>
#include <string>

#include "platform/file_ops.h"
#include "run/name_index.h"

namespace tolvane {

// The two acts of the name builder. Each refuses a taken name with
// ActStatus::Taken, so the act is also the probe for a free name.
class FileActions {
public:
    virtual ~FileActions() = default;
    virtual ActResult Rename(const std::string& from, const std::string& to) = 0;
    virtual ActResult Copy(const std::string& from, const std::string& to) = 0;
    // Puts the copies made so far on disk; a copy run is done only after it.
    virtual ActResult Flush() { return {ActStatus::Done, 0}; }
};

// The real file system. A copy is made once per source and folder, and
// offered to one candidate name after another until a free one takes it.
class DiskActions : public FileActions {
public:
    ActResult Rename(const std::string& from, const std::string& to) override {
        return RenameNoReplace(from, to);
    }
    ActResult Copy(const std::string& from, const std::string& to) override;
    ActResult Flush() override;

private:
    PendingCopy m_pending;
    std::set<std::string> m_copiedInto;  // folders that received copies since the last flush
    std::string m_pendingFrom;
    std::string m_pendingFolder;
};

// Changes nothing on disk. The run's name index keeps the names this run
// would have taken and vacated; a name the index leaves open is taken when
// something has it on disk and the run has not vacated it.
class DryRunActions : public FileActions {
public:
    explicit DryRunActions(const NameIndex& names) : m_names(names) {}
    ActResult Rename(const std::string& from, const std::string& to) override;
    ActResult Copy(const std::string& from, const std::string& to) override;

private:
    ActResult WouldTake(const std::string& to) const;

    const NameIndex& m_names;
};

}  // namespace tolvane
