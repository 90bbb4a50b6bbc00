#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/synced_file.h"

namespace tolvane {

// What an act of a run or an undo did to the disk.
enum class ActKind {
    Rename,  // from was renamed to
    Copy,    // from was copied to
    Uncopy,  // the copy "to" of from was removed
};

// One act as a journal lists it. A rename keeps the moved file's device,
// inode, size and last-write time, so that its undo never moves another
// file that took the name since, nor one changed since; a copy (and a
// removed copy) keeps the copy's size and last-write time, so that its undo
// never removes a file that has changed since.
struct JournalAct {
    ActKind kind = ActKind::Rename;
    std::string from;
    std::string to;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeNanoseconds = 0;
};

struct JournalHeader {
    std::string started;  // UTC, 2026-12-15T17:30:05Z
    int mode = 1;
    std::string sourceDir;
    std::string saveDir;  // empty: in place
    std::string undoOf;   // for the journal of an undo: the file name of the journal undone
};

struct Journal {
    std::string path;
    JournalHeader header;
    std::vector<JournalAct> acts;  // in the order they were acted on
    // The first line that could not be read, 0 when every line could; the
    // lines from there on are not listed. A last line cut off by a crash
    // (without its line end) is no such line: its act never began.
    std::size_t damagedLine = 0;
};

// The folder of the journals: $XDG_STATE_HOME/tolvane/runs, by default
// ~/.local/state/tolvane/runs; empty when neither variable is set.
std::string RunsFolder();

// The journals in the folder, oldest first.
std::vector<std::string> JournalPaths(const std::string& folder);
// The newest journal in the folder, the one an undo without a name reverts;
// empty when there is none.
std::string LastJournalPath(const std::string& folder);

// Reads a journal; nothing, with the reason in error, when the file cannot
// be read or is no journal.
std::optional<Journal> ReadJournal(const std::string& path, std::string& error);

// Writes the journal of one run or undo into the folder, created with the
// first act, and named by the moment the writer was made. Every act's line
// is written, and forced to the disk with Sync, before the act happens; a
// refused act's line is forced at once. Once the journal cannot be written,
// the writer says so once through onProblem and from then on writes nothing.
class JournalWriter {
public:
    JournalWriter(JournalHeader header, std::string folder,
                  std::function<void(const std::string& reason)> onProblem);
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Lists an act that is about to happen; it may happen once Sync returns.
    void Intend(const JournalAct& act);
    // Forces the lines written so far to the disk.
    void Sync();
    // Called when an act listed with this target did not happen (its target
    // name was taken, it failed, or the run ended before it).
    void Refused(const std::string& to);
    // Forces the last lines to the disk; called once the last act is over.
    void Finish();
    // The journal's path, empty while nothing was written.
    const std::string& Path() const { return m_path; }
    // How many of the listed acts are on disk.
    std::uint64_t SyncedActs() const { return m_syncedActs; }

private:
    bool Open();
    void Write(const std::string& line, bool sync);
    void Fail(const std::string& reason);

    JournalHeader m_header;
    std::string m_folder;
    std::function<void(const std::string&)> m_onProblem;
    SyncedFile m_file;
    std::string m_path;
    bool m_failed = false;
    std::uint64_t m_unsynced = 0;
    std::uint64_t m_syncedActs = 0;
};

}  // namespace tolvane
