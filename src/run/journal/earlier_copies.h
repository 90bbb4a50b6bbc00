#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "run/acts/disk_actions.h"
#include "run/journal/journal_copies.h"
#include "run/moment/shot_moment.h"

namespace tolvane {

// The copies that earlier runs made into one save folder, as their
// journals list them, so that a run copies each photo there once.
//
// The journals are not read whole: each one's copies are looked up by size
// in its index (see JournalCopies), so that a run costs little however
// many copies earlier runs made.
//
// A file counts as copied only when an earlier copy is still there under
// the name it got, with the identity the journal recorded (the very file,
// unchanged since), and holds the file's bytes. A copy is reached as the
// acts reach the save folder: below it, never through "..", a link or an
// absolute path, whatever the journal says. The whole of both files is
// compared only for a copy of the file's size that passes a cheap filter:
// of the file's shot moment when the file's moment comes from its content,
// else of its last-write time, which the copy keeps. A name, a size or a
// time alone never decides.
class EarlierCopies {
public:
    // The copies the journals in journalFolder list into saveDir (any
    // spelling of it); the run's files lie below sourceDir. The indexes
    // of the journals gone since are removed.
    EarlierCopies(const std::string& journalFolder, const std::string& sourceDir,
                  const std::string& saveDir);

    // The earlier copy that holds the file's bytes, or empty when none does.
    // moment: the file's, worked out by rules; the copy's is worked out by
    // the same rules. file: the file as it was read, when it was.
    std::string CopyOf(const std::string& path, const ShotMoment& moment, const MomentRules& rules,
                       const std::optional<FileIdentity>& file);

    // Whether the copy, reached below the save folder as the acts reach it,
    // holds the file's bytes.
    bool Holds(const std::string& file, const std::string& copy);
    // Whether something has the copy's name, reached that way; a name that
    // cannot be reached is taken too (nothing may be copied there).
    bool Taken(const std::string& copy);

    // How many bytes the whole-file comparisons read so far.
    std::uint64_t BytesCompared() const { return m_bytesCompared; }

    // The folder of the journals' indexes.
    static std::string IndexFolder(const std::string& journalFolder);

private:
    std::string m_savePrefix;  // the save folder as the run spells it, then "/"
    DiskActions m_disk;
    std::vector<JournalCopies> m_journals;  // newest first
    std::vector<ListedCopy> m_candidates;   // kept from lookup to lookup
    std::uint64_t m_bytesCompared = 0;
};

}  // namespace tolvane
