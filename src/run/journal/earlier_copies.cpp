/*
 * Answers whether a photo already has a copy below the save folder. The constructor turns the
 * journals of that folder into a newest-first list of lookups by size; CopyOf gathers candidates
 * from them, narrows these by identity and by time or shot moment, and leaves the verdict to
 * Holds, which compares the bytes.
 */
#include "run/journal/earlier_copies.h"

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <unordered_set>

#include "platform/folder_checks.h"
#include "platform/path_parts.h"
#include "run/journal/journal_folder.h"
#include "run/journal/journal_lines.h"

namespace tolvane {

namespace {

// The folder's spelling without final slashes, then "/".
std::string PrefixOf(const std::string& folder) {
    // "/photos//" gives "/photos/", while "/" and an empty string both give "/".
    const std::size_t end = folder.find_last_not_of('/');
    return (end == std::string::npos ? std::string() : folder.substr(0, end + 1)) + '/';
}

}  // namespace

std::string EarlierCopies::IndexFolder(const std::string& journalFolder) {
    return journalFolder + "/copies";
}

EarlierCopies::EarlierCopies(const std::string& journalFolder, const std::string& sourceDir,
                             const std::string& saveDir)
    : m_savePrefix(PrefixOf(saveDir)), m_disk(sourceDir, saveDir) {
    if (journalFolder.empty()) return;
    const std::string indexFolder = IndexFolder(journalFolder);
    const std::vector<std::string> journals = JournalPaths(journalFolder);
    std::unordered_set<std::string> indexes;
    // Whatever in the index folder bears none of these names is removed below, a leftover ".new"
    // file of an index write that was cut short included.
    for (const std::string& path : journals) indexes.insert(JournalCopies::IndexName(NameOf(path)));
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(indexFolder, error))
        if (indexes.count(entry.path().filename().string()) == 0)
            std::filesystem::remove(entry.path(), error);
    // Newest first: a name copied to again after its copy was removed holds
    // the later copy.
    for (auto path = journals.rbegin(); path != journals.rend(); ++path) {
        const std::optional<JournalHeader> header = ReadJournalHeader(*path);
        if (!header || header->saveDir.empty() || !IsSameFolder(header->saveDir, saveDir)) continue;
        std::optional<JournalCopies> copies = JournalCopies::Of(*path, indexFolder);
        if (copies && copies->Count() > 0) m_journals.push_back(std::move(*copies));
    }
}

std::string EarlierCopies::CopyOf(const std::string& path, const ShotMoment& moment,
                                  const MomentRules& rules,
                                  const std::optional<FileIdentity>& file) {
    if (m_journals.empty()) return {};
    FileIdentity source;
    if (file)
        source = *file;
    else if (!IdentityOf(path, source))
        return {};
    const bool fromContent = moment.moment && (moment.source == MomentSource::Exif ||
                                               moment.source == MomentSource::Media);
    // OfSize appends, so what the lookup before left must go first.
    m_candidates.clear();
    // A copy keeps its source's last-write time.
    for (const JournalCopies& journal : m_journals)
        journal.OfSize(source, !fromContent, m_candidates);
    // The views point into m_candidates, which must not change while the loop runs. Of a name
    // found more than once, just the first candidate, the newest listing, is tried.
    std::unordered_set<std::string_view> tried;
    for (const ListedCopy& copy : m_candidates) {
        if (!tried.insert(copy.relative).second) continue;
        const std::string copyPath = m_savePrefix + copy.relative;
        FileIdentity now;
        if (m_disk.Identity(copyPath, now) != 0 || !now.regular || !SameFile(now, copy.identity))
            continue;
        if (fromContent) {
            const ShotMoment copyMoment = ShotMomentOf(copyPath, rules);
            if (copyMoment.source != moment.source || copyMoment.moment != moment.moment) continue;
        }
        if (Holds(path, copyPath)) return copyPath;
    }
    return {};
}

bool EarlierCopies::Holds(const std::string& file, const std::string& copy) {
    FileIdentity source;
    FileIdentity copied;
    // The sizes are compared first, so that files of different length cost no reading.
    if (!IdentityOf(file, source) || m_disk.Identity(copy, copied) != 0 || !copied.regular ||
        copied.size != source.size)
        return false;
    // Counted before the comparison and for both files in full, whatever SameContent returns: two
    // files of 3 MB add 6 MB.
    m_bytesCompared += 2 * source.size;
    bool same = false;
    return m_disk.SameContent(file, copy, same) == 0 && same;
}

bool EarlierCopies::Taken(const std::string& copy) {
    FileIdentity found;
    // ENOENT alone means the name is free; success and every other error count as taken.
    return m_disk.Identity(copy, found) != ENOENT;
}

}  // namespace tolvane
