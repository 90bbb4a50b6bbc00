#include "run/journal/earlier_copies.h"

#include <unordered_set>

#include "platform/file_ops.h"
#include "platform/folder_checks.h"
#include "run/journal/journal_folder.h"
#include "run/journal/journal_lines.h"

namespace tolvane {

EarlierCopies::EarlierCopies(const std::string& journalFolder, const std::string& saveDir) {
    if (journalFolder.empty()) return;
    std::unordered_set<std::string> listed;
    // Newest first: a name copied to again after its copy was removed holds
    // the later copy.
    const std::vector<std::string> journals = JournalPaths(journalFolder);
    for (auto path = journals.rbegin(); path != journals.rend(); ++path) {
        const std::optional<JournalHeader> header = ReadJournalHeader(*path);
        if (!header || header->saveDir.empty() || !IsSameFolder(header->saveDir, saveDir)) continue;
        Error error;
        const std::optional<Journal> journal = ReadJournal(*path, error);
        if (!journal) continue;
        // A copy made again by an undo of an undo is listed as a copy too.
        for (auto act = journal->acts.rbegin(); act != journal->acts.rend(); ++act)
            if (act->kind == ActKind::Copy && act->published && listed.insert(act->to).second)
                m_copies.emplace(act->identity.size, Copy{act->to, act->identity});
    }
}

std::string EarlierCopies::CopyOf(const std::string& path, const ShotMoment& moment,
                                  const MomentRules& rules,
                                  const std::optional<FileIdentity>& file) const {
    if (m_copies.empty()) return {};
    FileIdentity source;
    if (file)
        source = *file;
    else if (!IdentityOf(path, source))
        return {};
    const bool fromContent = moment.moment && (moment.source == MomentSource::Exif ||
                                               moment.source == MomentSource::Media);
    const auto [first, last] = m_copies.equal_range(source.size);
    for (auto entry = first; entry != last; ++entry) {
        const Copy& copy = entry->second;
        FileIdentity now;
        if (!IdentityOf(copy.path, now) || !SameFile(now, copy.identity)) continue;
        if (fromContent) {
            const ShotMoment copyMoment = ShotMomentOf(copy.path, rules);
            if (copyMoment.source != moment.source || copyMoment.moment != moment.moment) continue;
        }
        m_bytesCompared += 2 * source.size;
        if (SameBytes(path, copy.path)) return copy.path;
    }
    return {};
}

}  // namespace tolvane
