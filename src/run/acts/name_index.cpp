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
// one of the width: exactly the width, or wider without a leading zero. 0
// otherwise.
std::uint64_t CounterFromDigits(std::string_view digits, int width) {
    const std::size_t least = static_cast<std::size_t>(width);
    if (digits.empty() || digits.size() < least || digits.size() > kMaxCounterDigits) return 0;
    if (digits.size() > least && digits[0] == '0') return 0;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (!IsDigit(c)) return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

}  // namespace

std::string NameIndex::CounterText(std::uint64_t counter, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llu", width, static_cast<unsigned long long>(counter));
    return text;
}

// No name holds a '\0', so before ends at the first; the width fits a byte.
std::string NameIndex::SlotKey(std::string_view before, std::string_view after, int width) {
    std::string key;
    key.reserve(before.size() + 2 + after.size());
    key.append(before).append(1, '\0').append(1, static_cast<char>(width)).append(after);
    // Names equal but for letter case take each other: slots that differ
    // only in case share their resume point.
    return FoldedName(key);
}

std::uint64_t NameIndex::CounterOf(std::string_view name, const NumberSlot& slot) {
    if (name.size() < slot.before.size() + slot.after.size()) return 0;
    if (!name.starts_with(slot.before) || !name.ends_with(slot.after)) return 0;
    return CounterFromDigits(
        name.substr(slot.before.size(), name.size() - slot.before.size() - slot.after.size()),
        slot.width);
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

void NameIndex::Freed(Folder& folder, std::string_view freed) {
    if (folder.resume.empty()) return;
    // A name frees the counters of the slots it equals but for letter case.
    const std::string folded = FoldedName(freed);
    const std::string_view name = folded;
    // The counter ends where the text after it of a slot begins.
    for (const SlotEnd& slotEnd : folder.ends) {
        if (!name.ends_with(slotEnd.after)) continue;
        const std::size_t end = name.size() - slotEnd.after.size();
        std::size_t digitsStart = end;
        while (digitsStart > 0 && IsDigit(name[digitsStart - 1])) --digitsStart;
        for (std::size_t start = digitsStart; start < end; ++start) {
            const std::uint64_t counter =
                CounterFromDigits(name.substr(start, end - start), slotEnd.width);
            if (counter == 0) continue;
            std::uint64_t* resume =
                folder.resume.Find(SlotKey(name.substr(0, start), slotEnd.after, slotEnd.width));
            if (resume && counter < *resume) *resume = counter;
        }
    }
}

void NameIndex::StemFreed(Folder& folder, std::string_view freed) {
    if (folder.endsOfBefore.empty()) return;
    const std::string folded = FoldedName(freed);
    const std::string_view stem = folded;
    // The stem is before + counter + the start of what follows it, wherever
    // a run of digits in it could hold the counter.
    for (std::size_t start = 0; start < stem.size(); ++start) {
        if (!IsDigit(stem[start])) continue;
        const auto ends = folder.endsOfBefore.find(std::string(stem.substr(0, start)));
        if (ends == folder.endsOfBefore.end()) continue;
        std::size_t digitsEnd = start;
        while (digitsEnd < stem.size() && IsDigit(stem[digitsEnd])) ++digitsEnd;
        for (std::size_t end = start + 1; end <= digitsEnd; ++end) {
            const std::string_view rest = stem.substr(end);
            for (const SlotEnd& slotEnd : ends->second) {
                if (!std::string_view(slotEnd.after).starts_with(rest)) continue;
                const std::uint64_t counter =
                    CounterFromDigits(stem.substr(start, end - start), slotEnd.width);
                if (counter == 0) continue;
                std::uint64_t* resume = folder.resume.Find(
                    SlotKey(stem.substr(0, start), slotEnd.after, slotEnd.width));
                if (resume && counter < *resume) *resume = counter;
            }
        }
    }
}

std::uint64_t NameIndex::ResumePoint(const std::string& folder, const NumberSlot& slot) {
    const std::uint64_t* resume =
        FolderFor(folder).resume.Find(SlotKey(slot.before, slot.after, slot.width));
    return resume ? *resume : 1;
}

void NameIndex::SetResumePoint(const std::string& folder, const NumberSlot& slot,
                               std::uint64_t resume) {
    Folder& entry = FolderFor(folder);
    const std::string key = SlotKey(slot.before, slot.after, slot.width);
    if (std::uint64_t* held = entry.resume.Find(key)) {
        *held = resume;
        return;
    }
    if (resume <= kFewCounters) return;
    entry.resume.Insert(key, resume);
    // Held folded, as the freed names they are matched with.
    const SlotEnd slotEnd{FoldedName(slot.after), slot.width};
    if (std::find(entry.ends.begin(), entry.ends.end(), slotEnd) == entry.ends.end())
        entry.ends.push_back(slotEnd);
    if (m_trackStems) entry.endsOfBefore[FoldedName(slot.before)].push_back(slotEnd);
}

}  // namespace tolvane
