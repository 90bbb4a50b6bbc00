#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_identity.h"
#include "run/moment/shot_moment.h"

namespace tolvane {

// The copies that earlier runs made into one save folder, as their
// journals list them, so that a run copies each photo there once.
//
// A file counts as copied only when an earlier copy is still there under
// the name it got, with the identity the journal recorded (the very file,
// unchanged since), and holds the file's bytes. The whole of both files is
// compared only for a copy of the file's size (and, when the file's moment
// comes from its content, of its shot moment); a name, a size or a time
// alone never decides.
class EarlierCopies {
public:
    // The copies the journals in journalFolder list into saveDir (any
    // spelling of it), read once.
    EarlierCopies(const std::string& journalFolder, const std::string& saveDir);

    // The earlier copy that holds the file's bytes, or empty when none does.
    // moment: the file's, worked out by rules; the copy's is worked out by
    // the same rules. file: the file as it was read, when it was.
    std::string CopyOf(const std::string& path, const ShotMoment& moment, const MomentRules& rules,
                       const std::optional<FileIdentity>& file) const;

    // How many bytes the whole-file comparisons read so far.
    std::uint64_t BytesCompared() const { return m_bytesCompared; }

private:
    struct Copy {
        std::string path;
        FileIdentity identity;
    };
    // By size.
    std::unordered_multimap<std::uint64_t, Copy> m_copies;
    mutable std::uint64_t m_bytesCompared = 0;
};

}  // namespace tolvane
