#pragma once

#include <cerrno>
#include <string>

#include "platform/file_identity.h"
#include "platform/file_ops.h"

namespace tolvane {

// The acts of a run and of an undo. Rename and Copy refuse a taken name
// with ActStatus::Taken, so the act is also the name builder's probe for a
// free name. A group of files named as one takes a copy back with
// RemoveCopy when a later member cannot follow it.
class FileActions {
public:
    virtual ~FileActions() = default;
    virtual ActResult Rename(const std::string& from, const std::string& to) = 0;
    virtual ActResult Copy(const std::string& from, const std::string& to) = 0;
    // Removes the copy "to" of from that this run made.
    virtual ActResult RemoveCopy(const std::string& from, const std::string& to) = 0;
    // Puts the copies made so far on disk; a copy run is done only after it.
    virtual ActResult Flush() { return {ActStatus::Done, 0}; }
    // Removes the file (not a folder) with this name.
    virtual ActResult Remove(const std::string& path) {
        (void)path;
        return {ActStatus::Failed, ENOTSUP};
    }
    // Makes the folder; Taken when something has its name already.
    virtual ActResult MakeFolder(const std::string& path) {
        (void)path;
        return {ActStatus::Failed, ENOTSUP};
    }
    // Removes the folder while it is empty.
    virtual ActResult RemoveFolder(const std::string& path) {
        (void)path;
        return {ActStatus::Failed, ENOTSUP};
    }
    // The identity of whatever has the name (a link itself); the errno of
    // why not, 0 when it was read. Acts that do not reach the disk know none.
    virtual int Identity(const std::string& path, FileIdentity& identity) {
        (void)path;
        (void)identity;
        return ENOTSUP;
    }
    // From now on the files the acts create before they are seen under
    // their target names are told to notes (none: to nobody). Acts that do
    // not reach the disk create none.
    virtual void NoteScratchIn(ScratchNotes* notes) { (void)notes; }
};

}  // namespace tolvane
