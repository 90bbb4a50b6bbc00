#pragma once

#include <string>

#include "platform/file_identity.h"
#include "platform/file_ops.h"

namespace tolvane {

// What a run does to the disk, and the little it reads back of it: the
// real one is DiskActions, and a test puts its own in its place. Each act
// is one change to one name; Rename and Copy refuse a taken name with
// ActStatus::Taken and change nothing then.
class Disk {
public:
    virtual ~Disk() = default;
    virtual ActResult Rename(const std::string& from, const std::string& to) = 0;
    virtual ActResult Copy(const std::string& from, const std::string& to) = 0;
    // Removes the file (not a folder) with this name.
    virtual ActResult Remove(const std::string& path) = 0;
    // Makes the folder; Taken when something has its name already.
    virtual ActResult MakeFolder(const std::string& path) = 0;
    // Removes the folder while it is empty.
    virtual ActResult RemoveFolder(const std::string& path) = 0;
    // Puts the copies made so far on disk; a copy run is done only after it.
    virtual ActResult Flush() = 0;
    // The identity of whatever has the name (a link itself); the errno of
    // why not, 0 when it was read.
    virtual int Identity(const std::string& path, FileIdentity& identity) = 0;
    // From now on the files the acts create before they are seen under
    // their target names are told to notes (none: to nobody).
    virtual void NoteScratchIn(ScratchNotes* notes) = 0;
};

}  // namespace tolvane
