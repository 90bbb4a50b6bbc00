#include "run/collect/file_groups.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/path_parts.h"
#include "run/formats/file_formats.h"
#include "run/moment/dated_sidecars.h"
#include "run/moment/takeout_names.h"

namespace tolvane {

namespace {

// How a companion of this name follows a member, when it is a sidecar.
SidecarNaming SidecarNamingOf(std::string_view name) {
    const FileFormat* format = FormatOf(name);
    return format ? format->sidecar : SidecarNaming::None;
}

bool NamedAfterStem(SidecarNaming naming) {
    return naming == SidecarNaming::Stem || naming == SidecarNaming::StemOrName;
}

bool NamedAfterName(SidecarNaming naming) {
    return naming == SidecarNaming::Name || naming == SidecarNaming::StemOrName;
}

// A file's folder and name stem, which its group shares.
std::string StemKey(std::string_view path) {
    const std::size_t at = NameStart(path);
    std::string key(path.substr(0, at));
    key.append(StemOf(path.substr(at)));
    return key;
}

struct Member {
    MemberKind kind;
    std::uint32_t listIndex;  // kNotListed for a video that was not collected
    std::string path;         // only of a video that was not collected
};

constexpr std::uint32_t kNotListed = UINT32_MAX;

// A sidecar and the member it is named after (none: named after the stem).
struct DraftSidecar {
    Sidecar sidecar;
    std::optional<std::size_t> member;
};

struct Draft {
    std::vector<Member> members;
    std::vector<DraftSidecar> sidecars;
    bool split = false;
    bool HasPhoto() const {
        return std::any_of(members.begin(), members.end(),
                           [](const Member& m) { return m.kind < MemberKind::Video; });
    }
};

// The collected files of one folder by stem, with their companions.
class Drafts {
public:
    // collected: the list indexes of the folder's files, in list order;
    // companions and linked: the companions and the linked halves met in it.
    Drafts(const CFileList& files, const std::vector<std::uint32_t>& collected,
           const std::vector<const std::string*>& companions,
           const std::vector<const std::string*>& linked)
        : m_files(files) {
        for (const std::uint32_t i : collected) {
            const std::string_view name = files.NameAt(i);
            auto [found, added] = m_byStem.emplace(StemOf(name), m_drafts.size());
            if (added) m_drafts.emplace_back();
            m_drafts[found->second].members.push_back({MemberKindOf(name), i, {}});
        }
        // Halves first: a video that joins a group may have sidecars of its own.
        for (const std::string* path : companions) AddHalf(*path);
        for (const std::string* path : companions) AddSidecar(*path);
        AddTakeoutJsons(companions);
        // A link is never renamed: a stem it shares is a split pair.
        for (const std::string* path : linked)
            if (Draft* draft = Find(StemOf(std::string_view(*path).substr(NameStart(*path)))))
                draft->split = true;
    }

    std::vector<Draft>& All() { return m_drafts; }

    // A member's name, and its path.
    std::string_view NameOf(const Member& member) const {
        if (member.listIndex != kNotListed) return m_files.NameAt(member.listIndex);
        return std::string_view(member.path).substr(NameStart(member.path));
    }
    std::string PathOf(const Member& member) const {
        return member.listIndex != kNotListed ? m_files.GetAt(member.listIndex) : member.path;
    }

private:
    Draft* Find(std::string_view stem) {
        const auto found = m_byStem.find(stem);
        return found == m_byStem.end() ? nullptr : &m_drafts[found->second];
    }

    void AddHalf(const std::string& path) {
        const std::size_t at = NameStart(path);
        const std::string_view name = std::string_view(path).substr(at);
        const MemberKind kind = MemberKindOf(name);
        if (kind == MemberKind::Other) return;
        // A photo or video of a known format follows a collected file of its
        // stem, whatever formats the run collects.
        if (Draft* draft = Find(StemOf(name))) draft->members.push_back({kind, kNotListed, path});
    }

    void AddSidecar(const std::string& path) {
        const std::size_t at = NameStart(path);
        const std::string_view name = std::string_view(path).substr(at);
        if (MemberKindOf(name) != MemberKind::Other) return;
        const SidecarNaming naming = SidecarNamingOf(name);
        const std::string_view stem = StemOf(name);
        if (NamedAfterStem(naming)) {
            if (Draft* draft = Find(stem)) {
                draft->sidecars.push_back({{path, std::string(name.substr(stem.size()))}, {}});
                return;
            }
        }
        if (!NamedAfterName(naming)) return;
        // NAME.ext: stem is a member's whole name.
        const std::string_view memberStem = StemOf(stem);
        if (memberStem.size() == stem.size()) return;
        Draft* draft = Find(memberStem);
        if (!draft) return;
        for (std::size_t m = 0; m < draft->members.size(); ++m) {
            if (NameOf(draft->members[m]) != stem) continue;
            draft->sidecars.push_back({{path, std::string(name.substr(memberStem.size()))}, m});
            return;
        }
    }

    // A Takeout JSON follows the member whose name it was made from, found
    // from the member's name (FindTakeoutJson, which reads the title of a
    // JSON found by a cut or a duplicate's counter). It keeps the form of its ending under the new
    // name: "NAME.json" or "NAME.supplemental-metadata.json", uncut, since a
    // new name is short, and without a duplicate's "(1)", which the new name
    // has no more.
    void AddTakeoutJsons(const std::vector<const std::string*>& companions) {
        std::unordered_set<std::string_view> jsons;
        for (const std::string* path : companions)
            if (SidecarNamingOf(*path) == SidecarNaming::Takeout) jsons.insert(*path);
        if (jsons.empty()) return;
        for (Draft& draft : m_drafts) {
            for (std::size_t m = 0; m < draft.members.size(); ++m) {
                const std::string member = PathOf(draft.members[m]);
                const std::size_t at = NameStart(member);
                const std::string folder = member.substr(0, at);
                const std::optional<std::string> name = FindTakeoutJson(
                    member.substr(at),
                    [&](const std::string& json) { return jsons.count(folder + json) > 0; },
                    [&](const std::string& json) { return TakeoutTitleOf(folder + json); });
                if (!name) continue;
                const auto found = jsons.find(folder + *name);
                const bool supplemental = name->find(".supplemental-metad") != std::string::npos;
                std::string tail(ExtensionOf(member));
                tail += supplemental ? ".supplemental-metadata.json" : ".json";
                draft.sidecars.push_back({{std::string(*found), std::move(tail)}, m});
                jsons.erase(found);
            }
        }
    }

    const CFileList& m_files;
    // Stems of the folder's collected names, which the list holds.
    std::unordered_map<std::string_view, std::size_t> m_byStem;
    std::vector<Draft> m_drafts;
};

// The list's files folder by folder: a folder whose files the list holds in
// more than one run (a walk lists a subfolder between its files) is given
// once, with its companions and linked halves.
template <typename Each>
void ForEachFolder(const CFileList& files, Each each) {
    struct Folder {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // [begin, end)
        std::vector<const std::string*> companions;
        std::vector<const std::string*> linked;
    };
    std::unordered_map<std::string_view, std::size_t> byPath;
    std::vector<Folder> folders;
    const auto n = static_cast<std::uint32_t>(files.GetSize());
    for (std::uint32_t begin = 0; begin < n;) {
        const std::string_view folder = files.FolderAt(begin);
        std::uint32_t end = begin + 1;
        while (end < n && files.FolderAt(end) == folder) ++end;
        const auto [found, added] = byPath.emplace(folder, folders.size());
        if (added) folders.emplace_back();
        folders[found->second].runs.emplace_back(begin, end);
        begin = end;
    }
    for (const std::string& path : files.Companions()) {
        const auto found = byPath.find(std::string_view(path).substr(0, NameStart(path)));
        if (found != byPath.end()) folders[found->second].companions.push_back(&path);
    }
    for (const std::string& path : files.LinkedHalves()) {
        const auto found = byPath.find(std::string_view(path).substr(0, NameStart(path)));
        if (found != byPath.end()) folders[found->second].linked.push_back(&path);
    }
    std::vector<std::uint32_t> collected;
    for (Folder& folder : folders) {
        collected.clear();
        for (const auto& [begin, end] : folder.runs)
            for (std::uint32_t i = begin; i < end; ++i) collected.push_back(i);
        Drafts drafts(files, collected, folder.companions, folder.linked);
        each(drafts);
        folder = Folder();
    }
}

bool BySidecarPath(const Sidecar& a, const Sidecar& b) { return a.path < b.path; }

// A group kept together as it is drafted: its members' places, in the order
// they are to come, are order[at] .. order[at + count - 1].
struct DraftedGroup {
    std::uint32_t firstListed;  // the list index of its first member in list order
    std::uint32_t at;
    std::uint32_t count : 31;
    std::uint32_t hasPhoto : 1;
};

}  // namespace

void FileGroups::Add(std::uint32_t first, std::uint32_t count, bool hasPhoto) {
    m_groups.push_back({first, count, hasPhoto});
}

GroupRef FileGroups::At(std::size_t g) const {
    static const Extras kNone;
    const auto extras = m_extras.find(g);
    const Extras& more = extras == m_extras.end() ? kNone : extras->second;
    if (m_oneEach)
        return {static_cast<std::uint32_t>(g), 1, more.companions, m_photo.at(g), more.sidecars};
    const Span& span = m_groups.at(g);
    return {span.first, span.count, more.companions, span.hasPhoto == 1, more.sidecars};
}

FileGroups GroupTogether(CFileList& files, bool copying) {
    FileGroups result;
    // The members' places: a list index, or from the list's size on, a
    // video not collected (extra) that joins a group.
    std::vector<std::uint32_t> order;
    std::vector<std::string> extra;
    std::vector<DraftedGroup> drafted;
    std::unordered_map<std::uint32_t, std::vector<Sidecar>> sidecars;  // by firstListed
    const auto n = static_cast<std::uint32_t>(files.GetSize());
    ForEachFolder(files, [&](Drafts& drafts) {
        for (Draft& draft : drafts.All()) {
            if (draft.split) {
                // A copy leaves the pair whole where it is: the collected
                // files are copied without their other half.
                std::uint32_t& counted = copying ? result.copiedAlone : result.leftAlone;
                for (const Member& member : draft.members)
                    if (member.listIndex != kNotListed) ++counted;
                if (!copying) continue;
            }
            // Drafted from a collected file, in list order.
            const std::uint32_t firstListed = draft.members.front().listIndex;
            // The members share a folder: their names order them as their
            // paths would.
            std::sort(draft.members.begin(), draft.members.end(),
                      [&drafts](const Member& a, const Member& b) {
                          return a.kind != b.kind ? a.kind < b.kind
                                                  : drafts.NameOf(a) < drafts.NameOf(b);
                      });
            drafted.push_back({firstListed, static_cast<std::uint32_t>(order.size()),
                               static_cast<std::uint32_t>(draft.members.size()), draft.HasPhoto()});
            for (Member& member : draft.members) {
                if (member.listIndex != kNotListed) {
                    order.push_back(member.listIndex);
                } else {
                    order.push_back(n + static_cast<std::uint32_t>(extra.size()));
                    extra.push_back(std::move(member.path));
                }
            }
            if (draft.sidecars.empty()) continue;
            std::vector<Sidecar>& own = sidecars[firstListed];
            for (DraftSidecar& sidecar : draft.sidecars) own.push_back(std::move(sidecar.sidecar));
            std::sort(own.begin(), own.end(), BySidecarPath);
        }
    });
    // Groups keep the order of their first member. Folders came one by one,
    // so a folder the walk came back to puts its groups out of that order.
    const auto byFirstListed = [](const DraftedGroup& a, const DraftedGroup& b) {
        return a.firstListed < b.firstListed;
    };
    if (!std::is_sorted(drafted.begin(), drafted.end(), byFirstListed))
        std::sort(drafted.begin(), drafted.end(), byFirstListed);
    std::vector<std::uint32_t> arranged;
    arranged.reserve(order.size());
    for (const DraftedGroup& group : drafted) {
        const auto first = static_cast<std::uint32_t>(arranged.size());
        arranged.insert(arranged.end(), order.begin() + group.at,
                        order.begin() + group.at + group.count);
        result.Add(first, group.count, group.hasPhoto == 1);
        const auto own = sidecars.find(group.firstListed);
        if (own != sidecars.end()) result.SidecarsOf(result.Size() - 1) = std::move(own->second);
    }
    std::vector<std::uint32_t>().swap(order);
    std::vector<DraftedGroup>().swap(drafted);
    files.Reorder(arranged, extra);
    return result;
}

FileGroups SidecarsOfEach(const CFileList& files) {
    std::vector<bool> photo(files.GetSize());
    for (std::uint32_t i = 0; i < files.GetSize(); ++i)
        photo[i] = MemberKindOf(files.NameAt(i)) < MemberKind::Video;
    FileGroups result(std::move(photo));
    // The photos and videos that were not collected: a stem's count goes to
    // its first collected photo.
    std::unordered_map<std::string, std::uint32_t> halves;
    for (const std::string& path : files.Companions())
        if (MemberKindOf(path) != MemberKind::Other) ++halves[StemKey(path)];
    for (std::uint32_t i = 0; i < files.GetSize() && !halves.empty(); ++i) {
        if (!result.At(i).hasPhoto) continue;
        const auto found = halves.find(StemKey(files.GetAt(i)));
        if (found == halves.end()) continue;
        result.CompanionsOf(i) = found->second;
        halves.erase(found);
    }
    const bool anySidecar = std::any_of(
        files.Companions().begin(), files.Companions().end(),
        [](const std::string& path) { return MemberKindOf(path) == MemberKind::Other; });
    if (!anySidecar) return result;
    ForEachFolder(files, [&result](Drafts& drafts) {
        for (Draft& draft : drafts.All()) {
            // A sidecar of the stem is counted once, with the stem's first file.
            for (DraftSidecar& sidecar : draft.sidecars) {
                const Member& owner = draft.members[sidecar.member.value_or(0)];
                if (owner.listIndex == kNotListed) continue;
                result.SidecarsOf(owner.listIndex).push_back(std::move(sidecar.sidecar));
            }
        }
    });
    return result;
}

}  // namespace tolvane
