#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/error.h"
#include "platform/file_identity.h"
#include "platform/unique_fd.h"

namespace tolvane {

// Outcome of an act that must never replace an existing file.
enum class ActStatus {
    Done,    // the act happened
    Taken,   // the target name exists; nothing was changed
    Failed,  // the act failed for another reason; nothing was changed
};

struct ActResult {
    ActStatus status = ActStatus::Failed;
    int error = 0;  // errno of a failure
};

// Told of each file an act creates before it shows under the act's target
// name, so that a journal knows it however the process ends: each name a
// fallback below creates a file under (the claim on a rename's target, the
// temporary name of a hidden copy) before it is created, and which file it
// is once it exists; and each copy just before it gets its name. target is
// the act's target as its caller spells it, copy whether the act is a copy;
// names are those in the folder the act works in.
class ScratchNotes {
public:
    virtual ~ScratchNotes() = default;
    // The name is about to be created; false: it must not be.
    virtual bool Creating(const std::string& target, bool copy, const std::string& name) = 0;
    // The name was created, with this identity; false: it is removed again,
    // and the act fails.
    virtual bool Created(const std::string& target, bool copy, const std::string& name,
                         const FileIdentity& identity) = 0;
    // A copy (unnamed, or under a hidden name) is about to get the target's
    // name, with this identity; false: it must not, and the act fails.
    virtual bool Naming(const std::string& target, const FileIdentity& copy) = 0;
    // The copy got the target's name and has this identity now, its change
    // time as the name left it.
    virtual void Named(const std::string& target, const FileIdentity& copy) {
        (void)target;
        (void)copy;
    }
};

// One act whose files are told to notes; with no notes, to nobody, and
// every call here answers true.
struct NotedAct {
    ScratchNotes* notes = nullptr;
    std::string target;
    bool copy = false;

    bool Creating(const std::string& name) const {
        return !notes || notes->Creating(target, copy, name);
    }
    bool Created(const std::string& name, const FileIdentity& identity) const {
        return !notes || notes->Created(target, copy, name, identity);
    }
    bool Naming(const FileIdentity& identity) const {
        return !notes || notes->Naming(target, identity);
    }
    void Named(const FileIdentity& identity) const {
        if (notes) notes->Named(target, identity);
    }
};

// The steps of a file a fallback creates under a name of its own.
enum class ScratchStep {
    Created,  // it exists; its notes do not know it yet
    Told,     // its notes were told its identity
    Filled,   // a hidden copy's bytes are all written; it has no visible name yet
    Named,    // a copy (hidden or unnamed) has just got its visible name
};

// A test seam for the whole process: its acts take the fallbacks, as on a
// file system without unnamed files, no-replace rename and hard links, and
// each step of a file a fallback creates, and each copy named, is said to
// onStep.
struct ForcedFallbacks {
    bool hiddenCopies = false;  // every pending copy is Hidden
    bool claimRenames = false;  // every no-replace rename claims its target
    void (*onStep)(ScratchStep step) = nullptr;
};
void ForceFallbacks(const ForcedFallbacks& forced);

// The calls here that take paths take them of any length (see Locate).

// Whether anything (a file, a folder, a link, even a dangling one) has this name.
bool PathExists(const std::string& path);

// Renames from -> to, atomically refusing to replace an existing target.
// Uses the kernel's no-replace rename, and one of the two fallbacks below
// where the file system lacks it. Names are relative to the open folders
// fromFolder and toFolder (AT_FDCWD: the current folder, or absolute paths).
// A claim the fallback creates is told to the act's notes.
ActResult RenameNoReplaceAt(int fromFolder, const std::string& from, int toFolder,
                            const std::string& to, const NotedAct& noted = {});
ActResult RenameNoReplace(const std::string& from, const std::string& to);

// Fallback: a hard link claims the target atomically, then the old name goes.
ActResult RenameNoReplaceByLinkAt(int fromFolder, const std::string& from, int toFolder,
                                  const std::string& to);

// Fallback where hard links are unsupported too: an exclusive create claims
// the target name, and the rename then replaces only that claim. A process
// that dies between the two leaves the claim, an empty file, which only
// the notes' record can tell from one of the user's.
ActResult RenameNoReplaceByClaimAt(int fromFolder, const std::string& from, int toFolder,
                                   const std::string& to, const NotedAct& noted = {});

// The ways to copy a file's bytes, each falling back to the next one where
// the file systems do not support it.
enum class ContentCopy {
    Clone,   // share the source's extents (FICLONE)
    Range,   // copy inside the kernel (copy_file_range)
    Buffer,  // read and write through a buffer
};

// Copies every byte of the open file in to the open file out, starting with
// the way given in way, and leaves there the way that worked, where the next
// copy between the same file systems may start; false with errno set on
// failure. size: in's size as its status gave it, so that once the kernel
// has copied that many bytes its end is not looked for again.
bool CopyContent(int in, int out, ContentCopy& way, std::uint64_t size);

// Whether the two open files hold the same bytes, read from their starts
// (whatever their positions); the errno of why they could not be read, 0
// when same was set.
int CompareContent(int a, int b, bool& same);

// Whether the regular files (not links) at the two paths hold the same
// bytes; false when either cannot be read. Their sizes are compared before
// any byte is read.
bool SameBytes(const std::string& a, const std::string& b);

// How a copy is held until it gets its name.
enum class PendingKind {
    Unnamed,  // a file without a name (O_TMPFILE), named with linkat
    Hidden,   // a temporary dot name, which runs never collect, renamed without replacing
};

// A complete copy of one file in a folder, not yet under a visible name.
// Made once, it can be offered one name after another until a free one takes
// it, so a copy that meets taken names is still read and written only once.
// A copy destroyed or discarded before it has a name leaves nothing behind.
// The copy carries the source's bytes, its permission bits less setuid and
// setgid, its last-write and access times. A name never shows a partial copy,
// however the process ends. Writing the copies to disk is left to one
// flush of each folder's file system (syncfs) at the end of a run: a flush
// per copy made copying four times slower. A process that dies leaves a
// hidden copy under its temporary name; the notes of the acts given to Make
// and Publish are told of every such name and of the claims of a fallback
// rename, before they are created, and of the copy's identity before it
// gets each name it is offered.
class PendingCopy {
public:
    PendingCopy() = default;
    PendingCopy(const PendingCopy&) = delete;
    PendingCopy& operator=(const PendingCopy&) = delete;
    ~PendingCopy() { Discard(); }

    // Copies the open source, whose fstat is given, into the open folder,
    // which must stay open while the copy is pending. Unnamed falls back to
    // Hidden where the file system or the kernel cannot make unnamed files.
    ActResult Make(int source, const struct stat& sourceStat, int folder,
                   PendingKind preferred = PendingKind::Unnamed, const NotedAct& noted = {});
    // The same from paths. The source must be a regular file, not a link.
    ActResult Make(const std::string& from, const std::string& folder,
                   PendingKind preferred = PendingKind::Unnamed);
    // Gives the copy the name in its folder; Taken leaves it pending.
    ActResult Publish(const std::string& name, const NotedAct& noted = {});
    // Drops a copy that has no name yet.
    void Discard();

    bool IsPending() const { return m_fd.IsOpen(); }
    PendingKind Kind() const { return m_kind; }

private:
    ActResult MakeUnnamed(int source, const struct stat& sourceStat);
    ActResult MakeHidden(int source, const struct stat& sourceStat, const NotedAct& noted);
    ActResult Fill(int source, const struct stat& sourceStat);

    UniqueFd m_fd;
    int m_folder = -1;
    UniqueFd m_ownFolder;  // the folder, when the copy opened it itself
    PendingKind m_kind = PendingKind::Unnamed;
    std::string m_hiddenName;
    ContentCopy m_way = ContentCopy::Clone;  // where the next copy's bytes start
};

// A path split at its last "/": the folder ("." when there is none) and the name.
struct PathParts {
    std::string folder;
    std::string name;
};
PathParts SplitPath(const std::string& path);

// Copies from -> to as a new file (never replacing one) through a pending
// copy in to's folder. The source is never changed.
ActResult CopyNoReplace(const std::string& from, const std::string& to,
                        PendingKind preferred = PendingKind::Unnamed);

// Removes the file (or link) path; Failed with the errno when it cannot.
ActResult RemoveFile(const std::string& path);

}  // namespace tolvane
