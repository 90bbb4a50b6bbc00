#include "run/acts/name_index.h"

#include <algorithm>
#include <cstdio>

#include "platform/case_fold.h"
#include "platform/directory_search.h"

namespace tolvane {

namespace {

// A counter wider than this could not have come from the 64-bit counter.
constexpr std::size_t kMaxCounterDigits = 19;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The counter that digits spell, when they are the way CounterText writes
// one: exactly the minimum width, or wider without a leading zero. 0 otherwise.
std::uint64_t CounterFromDigits(std::string_view digits) {
    const std::size_t width = digits.size();
    if (width < NameIndex::kCounterDigits || width > kMaxCounterDigits) return 0;
    if (width > NameIndex::kCounterDigits && digits[0] == '0') return 0;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (!IsDigit(c)) return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

}  // namespace

std::string NameIndex::CounterText(std::uint64_t counter) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llu", kCounterDigits,
                  static_cast<unsigned long long>(counter));
    return text;
}

std::string NameIndex::StemKey(std::string_view head, std::string_view tail) {
    std::string key;
    key.reserve(head.size() + 1 + tail.size());
    key.append(head).append(1, '\0').append(tail);
    // Names equal but for letter case take each other: stems that differ
    // only in case share their resume point.
    return FoldedName(key);
}

std::uint64_t NameIndex::CounterOf(std::string_view name, std::string_view head,
                                   std::string_view tail) {
    if (name.size() < head.size() + tail.size()) return 0;
    if (name.substr(0, head.size()) != head) return 0;
    if (name.substr(name.size() - tail.size()) != tail) return 0;
    return CounterFromDigits(name.substr(head.size(), name.size() - head.size() - tail.size()));
}

NameIndex::Folder& NameIndex::FolderFor(const std::string& folder) {
    const auto found = m_folders.find(folder);
    if (found != m_folders.end()) return found->second;
    Folder& entry = m_folders[folder];
    const auto seeded = m_seeded.find(folder);
    if (seeded != m_seeded.end()) {
        const std::string names = std::move(seeded->second);
        m_seeded.erase(seeded);
        // Room for a new name beside each listed one, as a run in place
        // gives its files: the table is then never rebuilt while the run
        // names them.
        entry.names.Reserve(2 *
                            static_cast<std::size_t>(std::count(names.begin(), names.end(), '\0')));
        for (std::size_t at = 0; at < names.size();) {
            const std::size_t end = names.find('\0', at);
            const std::string_view name = std::string_view(names).substr(at, end - at);
            CountStems(entry, name, true);
            entry.names.Insert(name, NameState::Taken);
            at = end + 1;
        }
        entry.listed = true;
        return entry;
    }
    // Every entry counts, whatever its kind: a folder or a link blocks a name
    // as much as a file does. A folder that cannot be listed leaves the index
    // empty, and every act then probes for itself.
    DirectorySearch search;
    if (search.Open(folder)) {
        DirectoryEntry listed;
        while (search.Next(listed)) {
            if (entry.names.Insert(listed.name, NameState::Taken).second)
                CountStems(entry, listed.name, true);
        }
        entry.listed = search.Error() == 0;
    }
    return entry;
}

void NameIndex::Expect(const std::string& folder, std::size_t n) {
    // As long as a name of mode 1: "20230815_143005001.jpg" and a little.
    constexpr std::size_t kNameSize = 24;
    NameTable<NameState>& names = FolderFor(folder).names;
    names.Reserve(names.Held() + n, names.TextSize() + n * kNameSize);
}

bool NameIndex::IsTaken(const std::string& folder, const std::string& name, std::string_view own) {
    Folder& entry = FolderFor(folder);
    const auto used = [&entry](std::string_view key) {
        const NameState* state = entry.names.Find(key);
        return state && *state != NameState::Vacated;
    };
    if (used(name)) return true;
    const std::string folded = FoldedName(name);
    std::uint32_t uses = folded != name && used(folded) ? 1 : 0;
    if (const std::uint32_t* others = entry.folded.Find(folded)) uses += *others;
    // The file's own name is no other file's.
    if (uses > 0 && !own.empty() && own != name && used(own) && FoldedName(own) == folded) --uses;
    return uses > 0;
}

bool NameIndex::WasVacated(const std::string& folder, const std::string& name) const {
    const auto entry = m_folders.find(folder);
    if (entry == m_folders.end()) return false;
    const NameState* state = entry->second.names.Find(name);
    return state && *state == NameState::Vacated;
}

void NameIndex::Seed(std::string folder, std::string names) {
    if (m_folders.count(folder) == 0) m_seeded.try_emplace(std::move(folder), std::move(names));
}

bool NameIndex::Listed(const std::string& folder) const {
    const auto entry = m_folders.find(folder);
    return entry != m_folders.end() ? entry->second.listed : m_seeded.count(folder) > 0;
}

void NameIndex::SetState(Folder& folder, const std::string& name, NameState state) {
    const auto [found, added] = folder.names.Insert(name, state);
    const bool usedBefore = !added && *found != NameState::Vacated;
    *found = state;
    const bool used = state != NameState::Vacated;
    if (used != usedBefore) CountStems(folder, name, used);
}

void NameIndex::CountStems(Folder& folder, std::string_view name, bool used) {
    if (const std::string folded = FoldedName(name); folded != name) {
        if (used) {
            ++*folder.folded.Insert(folded, 0).first;
        } else if (std::uint32_t* uses = folder.folded.Find(folded); uses && --*uses == 0) {
            folder.folded.Remove(folded);
        }
    }
    if (!m_trackStems) return;
    for (std::size_t end = name.find('.');; end = name.find('.', end + 1)) {
        const std::string_view stem = name.substr(0, end);
        if (used) {
            ++*folder.stems.Insert(stem, 0).first;
        } else if (std::uint32_t* uses = folder.stems.Find(stem)) {
            if (--*uses == 0) {
                folder.stems.Remove(stem);
                StemFreed(folder, stem);
            }
        }
        if (end == std::string_view::npos) break;
    }
}

bool NameIndex::UsesStem(std::string_view name, std::string_view stem) {
    return name.substr(0, stem.size()) == stem &&
           (name.size() == stem.size() || name[stem.size()] == '.');
}

bool NameIndex::StemTaken(const std::string& folder, std::string_view stem, std::uint32_t own) {
    const std::uint32_t* uses = FolderFor(folder).stems.Find(stem);
    return uses && *uses > own;
}

void NameIndex::Created(const std::string& folder, const std::string& name) {
    SetState(FolderFor(folder), name, NameState::Taken);
}

void NameIndex::Refused(const std::string& folder, const std::string& name) {
    Folder& entry = FolderFor(folder);
    const NameState* state = entry.names.Find(name);
    if (state && *state == NameState::Refused) return;
    SetState(entry, name, NameState::Refused);
    entry.refused.push_back(name);
}

void NameIndex::Vacated(const std::string& folder, const std::string& name) {
    Folder& entry = FolderFor(folder);
    SetState(entry, name, NameState::Vacated);
    Freed(entry, name);
    for (const std::string& refused : entry.refused) {
        const NameState* state = entry.names.Find(refused);
        if (!state || *state != NameState::Refused) continue;
        CountStems(entry, refused, false);
        entry.names.Remove(refused);
        Freed(entry, refused);
    }
    entry.refused.clear();
}

void NameIndex::Freed(Folder& folder, std::string_view name) {
    if (folder.resume.empty()) return;
    // The tail of a stem is the source's extension: empty, or a dot and no
    // other dot. So the counter ends at the name's end or at its last dot.
    const std::size_t lastDot = name.rfind('.');
    for (const std::size_t end : {name.size(), lastDot}) {
        if (end == std::string_view::npos) continue;
        std::size_t digitsStart = end;
        while (digitsStart > 0 && IsDigit(name[digitsStart - 1])) --digitsStart;
        for (std::size_t start = digitsStart; start < end; ++start) {
            const std::uint64_t counter = CounterFromDigits(name.substr(start, end - start));
            if (counter == 0) continue;
            std::uint64_t* resume =
                folder.resume.Find(StemKey(name.substr(0, start), name.substr(end)));
            if (resume && counter < *resume) *resume = counter;
        }
    }
}

void NameIndex::StemFreed(Folder& folder, std::string_view stem) {
    std::size_t digitsStart = stem.size();
    while (digitsStart > 0 && IsDigit(stem[digitsStart - 1])) --digitsStart;
    for (std::size_t start = digitsStart; start < stem.size(); ++start) {
        const std::uint64_t counter = CounterFromDigits(stem.substr(start));
        if (counter == 0) continue;
        const std::string_view head = stem.substr(0, start);
        const auto tails = folder.tailsOfHead.find(std::string(head));
        if (tails == folder.tailsOfHead.end()) continue;
        for (const std::string& tail : tails->second) {
            std::uint64_t& resume = *folder.resume.Insert(StemKey(head, tail), 0).first;
            if (counter < resume) resume = counter;
        }
    }
}

std::uint64_t NameIndex::ResumePoint(const std::string& folder, std::string_view head,
                                     std::string_view tail) {
    const std::uint64_t* resume = FolderFor(folder).resume.Find(StemKey(head, tail));
    return resume ? *resume : 1;
}

void NameIndex::SetResumePoint(const std::string& folder, std::string_view head,
                               std::string_view tail, std::uint64_t resume) {
    Folder& entry = FolderFor(folder);
    const std::string key = StemKey(head, tail);
    if (std::uint64_t* held = entry.resume.Find(key)) {
        *held = resume;
        return;
    }
    if (resume <= kFewCounters) return;
    entry.resume.Insert(key, resume);
    if (m_trackStems) entry.tailsOfHead[std::string(head)].emplace_back(tail);
}

}  // namespace tolvane
