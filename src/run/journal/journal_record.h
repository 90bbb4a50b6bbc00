#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_identity.h"

namespace tolvane {

// What an act of a run or an undo did to the disk.
enum class ActKind {
    Rename,  // from was renamed to
    Copy,    // from was copied to
    Uncopy,  // the copy "to" of from was removed
    // A folder below the save folder that copies go to, "to", was made, or
    // (by an undo) removed; from names it too.
    MakeFolder,
    RemoveFolder,
};

inline bool IsFolderAct(ActKind kind) {
    return kind == ActKind::MakeFolder || kind == ActKind::RemoveFolder;
}

// One act as a journal lists it, with the identity of the file it acts on.
// A rename keeps the moved file's device, inode, size and last-write time,
// so that its undo never moves another file that took the name since, nor
// one changed since. A copy keeps, once published, the copy's own identity,
// written just before it got its name, so that its undo removes only that
// file, unchanged; until then (and in the journals of older versions) it
// keeps the source's size and last-write time, with no device or inode. A
// removed copy keeps the identity of the copy it removed. A journal lists
// regular files only.
struct JournalAct {
    ActKind kind = ActKind::Rename;
    std::string from;
    std::string to;
    FileIdentity identity;
    bool published = false;  // a copy whose own identity is recorded
    // A published copy whose change time once named is recorded (in
    // identity): while it has that change time, nothing wrote to it.
    bool changeKnown = false;
    // The group of files named as one that the act was planned for, from 1
    // in the order the groups were listed; 0 for none. Only the acts planned
    // for a group belong to it, not those that take them back or name the
    // group again.
    std::uint32_t group = 0;
};

// A file that a fallback of an act created under a name of its own: a
// copy's temporary hidden name, or the claim an act put on its target's
// name, an empty file, before moving its file there. Named before it was
// created; its identity follows once it existed, unless the process died in
// between.
struct ScratchFile {
    std::string path;        // in full
    bool belowSave = false;  // below the save folder, else below the source
    bool claim = false;      // the claim on its act's target
    bool identified = false;
    FileIdentity identity;  // as it was created: device, inode, size and last-write time
    // Named by the journal's last line, without identity: the process died
    // while creating it, or just after, for it does nothing once a file is
    // made but record it.
    bool lastWord = false;
};

struct JournalHeader {
    std::string started;  // UTC, 2026-12-15T17:30:05Z
    int mode = 1;
    // The run's folders as absolute paths (in older journals: as typed);
    // every act lies below them.
    std::string sourceDir;
    std::string saveDir;            // empty: in place
    std::uint32_t startNumber = 0;  // modes 3 and 4: the number the run began with; else 0
    std::string undoOf;  // for the journal of an undo: the file name of the journal undone
    // How many undos lie between this journal and its run: 0 for a run; odd
    // for an undo that put old names back (and removed copies), even for one
    // that gave the run's names again (and made its copies again).
    int undoDepth = 0;
    // The clock shift the run's moments took, in seconds (0: none). The
    // undo needs none of it; it tells what names the run gave.
    std::int64_t shiftSeconds = 0;
    std::string shiftCamera;  // the EXIF Model the shift was for; empty: every file
    // The zone moments known only in UTC were shown in, as chosen ("auto",
    // "+09:00", "Asia/Tokyo"); empty: the computer's.
    std::string zone;
};

// Where an act of a journal read by its index lies in the file: the start
// of its line, and of the line that published it (0: none).
struct IndexedAct {
    std::uint64_t line = 0;
    std::uint64_t published = 0;
    std::uint64_t named = 0;  // the line that gave a copy's change time (0: none)
};

struct Journal {
    std::string path;
    int version = 5;
    JournalHeader header;
    std::vector<JournalAct> acts;      // in the order they were acted on, paths in full
    std::vector<ScratchFile> scratch;  // in the order they were named
    // The first line that could not be read, 0 when every line could; the
    // lines from there on are not listed. A last line cut off by a crash
    // (without its line end) is no such line: its act never began.
    std::size_t damagedLine = 0;
    // Whether the run or undo that wrote it came to its end and said so in
    // it. One that did not (it was killed, or its journal failed) lists every
    // act that may have happened, and acts listed may never have begun.
    bool complete = false;
    // An undo the user stopped before its last act, or a run that ended
    // before its last file (stopped, or at a file that failed).
    bool stopped = false;
    // The acts planned for a group that did not happen (refused), which
    // tell the group's other files.
    std::vector<JournalAct> refusedInGroups;
    // A run that did not come to its end, whose groups a later run or undo
    // has settled: none is left half done.
    bool settled = false;
    // Read by its index (ReadJournalIndex): acts is empty, and the acts are
    // read from the file in batches where these say, with no group and no
    // refusedInGroups; indexedFileActs counts those that act on files.
    std::vector<IndexedAct> indexed;
    std::size_t indexedFileActs = 0;

    // Whether every act it meant to take was taken, or tried.
    bool Finished() const { return complete && !stopped; }
    // Every act, held or indexed.
    std::size_t ActCount() const { return acts.size() + indexed.size(); }
    // The acts on files, without the folders made or removed.
    std::size_t FileActCount() const {
        std::size_t count = indexedFileActs;
        for (const JournalAct& act : acts) count += IsFolderAct(act.kind) ? 0 : 1;
        return count;
    }
};

}  // namespace tolvane
