#pragma once

#include <map>
#include <string>

#include "platform/file_ops.h"
#include "platform/unique_fd.h"
#include "run/acts/disk.h"
#include "run/acts/file_actions.h"
#include "run/acts/root_folder.h"

namespace tolvane {

// The real file system, acted on below the run's source folder and, in a
// copy run, its save folder: a path that leads out of its root, or through
// a link, fails with the errno of why and changes nothing. A copy is made
// once per source and folder, and offered to one candidate name after
// another until a free one takes it. Its acts may also be offered straight
// to the name builder, with no journal.
class DiskActions : public Disk, public FileActions {
public:
    // Opens the roots: the run's acts happen below the folders these are now.
    explicit DiskActions(const std::string& sourceRoot, const std::string& saveRoot = {})
        : m_source(sourceRoot), m_save(saveRoot) {}

    // Renames a file below the source to a name below the source.
    ActResult Rename(const std::string& from, const std::string& to) override;
    // Copies a regular file (not a link) below the source to a new file below
    // the save folder.
    ActResult Copy(const std::string& from, const std::string& to) override;
    // Removes a file below the save folder.
    ActResult RemoveCopy(const std::string& from, const std::string& to) override;
    // Drops a copy still pending (no name took it), then flushes.
    ActResult Flush() override;
    // Removes a file below the save folder (only a copy is ever removed).
    ActResult Remove(const std::string& path) override;
    // Makes a folder below the save folder (Taken when the name is in use),
    // or removes one there while it is empty.
    ActResult MakeFolder(const std::string& path) override;
    ActResult RemoveFolder(const std::string& path) override;
    // The identity of a file below the roots.
    int Identity(const std::string& path, FileIdentity& identity) override;
    // Whether the regular files (not links) a and b, below the roots, hold
    // the same bytes; the errno of why they could not be compared, 0 when
    // same was set.
    int SameContent(const std::string& a, const std::string& b, bool& same);
    // The files the fallbacks create under names of their own, and each
    // copy about to get its name.
    void NoteScratchIn(ScratchNotes* notes) override { m_notes = notes; }

private:
    // The place of a path below the save folder when it lies there, else
    // below the source.
    PathPlace Locate(const std::string& path);
    // Opens the file at path, below the roots, to be read: a regular file
    // and not a link; the errno of why it cannot be, 0 when it is open.
    int OpenRegular(const std::string& path, UniqueFd& file);
    // The folder, kept open for the copies made in it and the flush; -1
    // with errno set when it cannot be. reached: the folder as Locate gave it.
    int KeptOpen(const std::string& folder, int reached);

    RootFolder m_source;
    RootFolder m_save;
    ScratchNotes* m_notes = nullptr;
    // Folders that copies were made in since the last flush, open for the
    // copies pending there and to be flushed.
    std::map<std::string, UniqueFd> m_copiedInto;
    PendingCopy m_pending;  // after the folders: it goes first
    std::string m_pendingFrom;
    std::string m_pendingFolder;
};

}  // namespace tolvane
