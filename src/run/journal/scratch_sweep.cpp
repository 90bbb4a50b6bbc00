#include "run/journal/scratch_sweep.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "platform/file_system_reach.h"
#include "platform/synced_file.h"
#include "run/acts/root_folder.h"
#include "run/journal/run_journal.h"
#include "run/journal/unended_journals.h"

namespace tolvane {

namespace {

// How long after its journal's last line a file the process died creating
// was last written, at most; with room for the coarse times of some file
// systems.
constexpr std::int64_t kDyingSeconds = 2;

// Whether the file found is the one the journal says the process created.
//
// A file the journal identifies is removed when it is still that file: a
// regular file, not a link, with the recorded device and inode, and for a
// claim also still empty with the recorded last-write time (a file made in
// its place after it was removed may get its inode number, not its time).
// A hidden copy's size and times change as it is written.
//
// A file the process died creating is named by the journal's last line,
// without identity: the process writes nothing between creating a file and
// recording it, and acts no further on a file it cannot record. Such a file
// is removed only while it is a regular file, empty, and last written
// within kDyingSeconds of the journal's last line: a claim also fails on a
// name that is taken, and the process may die before saying so, but a file
// of the user's under that name matches only if it was made, empty, in
// those same seconds. Any other name without identity is left alone.
//
// On a file system that may give a file other numbers than it had
// (numbersChange), a file the journal identifies is known without them: a
// claim by its name, still empty, and its recorded last-write time (to the
// two seconds of the coarsest such file system); a hidden copy by its
// temporary name, which is the run's own.
bool IsTheFileMade(const ScratchFile& scratch, const FileIdentity& found,
                   std::int64_t journalSeconds, bool numbersChange) {
    if (!found.regular) return false;
    const FileIdentity& made = scratch.identity;
    if (!scratch.identified) {
        return scratch.lastWord && found.size == 0 &&
               found.mtimeSeconds >= journalSeconds - kDyingSeconds &&
               found.mtimeSeconds <= journalSeconds + kDyingSeconds;
    }
    if (numbersChange) return !scratch.claim || (found.size == 0 && NearStamp(found, made));
    if (found.device != made.device || found.inode != made.inode) return false;
    return !scratch.claim || (found.size == 0 && found.mtimeSeconds == made.mtimeSeconds &&
                              found.mtimeNanoseconds == made.mtimeNanoseconds);
}

// How long ago an empty journal was made, at least, for it to be removed: a
// process locks its journal the moment it has made it, so one that is not
// locked by then was left by a process that died before its first line.
constexpr std::int64_t kEmptyJournalSeconds = 60;

std::size_t SweepJournal(const Journal& journal, std::int64_t journalSeconds) {
    if (journal.complete || journal.scratch.empty()) return 0;
    RootFolder source(journal.header.sourceDir);
    RootFolder save(journal.header.saveDir);
    const bool sourceNumbersChange = InodesMayChange(journal.header.sourceDir);
    const bool saveNumbersChange =
        !journal.header.saveDir.empty() && InodesMayChange(journal.header.saveDir);
    std::size_t removed = 0;
    for (const ScratchFile& scratch : journal.scratch) {
        if (!scratch.identified && !scratch.lastWord) continue;
        const PathPlace place = (scratch.belowSave ? save : source).Locate(scratch.path);
        FileIdentity found;
        if (place.error != 0 || IdentityAt(place.folder, place.name, found) != 0) continue;
        const bool numbersChange = scratch.belowSave ? saveNumbersChange : sourceNumbersChange;
        if (IsTheFileMade(scratch, found, journalSeconds, numbersChange) &&
            unlinkat(place.folder, place.name.c_str(), 0) == 0)
            ++removed;
    }
    return removed;
}

}  // namespace

std::size_t SweepScratch(const std::string& journalFolder, const std::string& sourceDir,
                         const std::string& saveDir) {
    if (journalFolder.empty()) return 0;
    std::size_t removed = 0;
    for (const std::string& path : JournalPaths(journalFolder)) {
        struct stat written;
        if (EndsWithLine(path, "end\n") || BeingWritten(path) || stat(path.c_str(), &written) != 0)
            continue;
        Error error;
        const std::optional<Journal> journal = ReadJournal(path, error);
        if (journal && OverlapsFolders(journal->header, sourceDir, saveDir))
            removed += SweepJournal(*journal, written.st_mtim.tv_sec);
        // A journal whose run died before its first line lists nothing.
        if (!journal && error == Error::Of(Error::Kind::EmptyJournal) &&
            written.st_mtim.tv_sec + kEmptyJournalSeconds < std::time(nullptr))
            unlink(path.c_str());
    }
    return removed;
}

}  // namespace tolvane
