#include "run/collect/file_groups.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/path_parts.h"
#include "run/formats/file_formats.h"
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

// The collected files by folder and stem, with their companions.
class Drafts {
public:
    explicit Drafts(const CFileList& files) : m_files(files) {
        for (std::uint32_t i = 0; i < files.GetSize(); ++i) {
            const std::string& path = files.GetAt(i);
            const std::size_t at = NameStart(path);
            const std::string_view name = std::string_view(path).substr(at);
            auto [found, added] = m_byKey.emplace(Key(path, at, StemOf(name)), m_drafts.size());
            if (added) m_drafts.emplace_back();
            m_drafts[found->second].members.push_back({MemberKindOf(name), i, {}});
        }
        // Halves first: a video that joins a group may have sidecars of its own.
        for (const std::string& path : files.Companions()) AddHalf(path);
        for (const std::string& path : files.Companions()) AddSidecar(path);
        AddTakeoutJsons(files.Companions());
        // A link is never renamed: a stem it shares is a split pair.
        for (const std::string& path : files.LinkedHalves()) {
            const std::size_t at = NameStart(path);
            if (Draft* draft = Find(path, at, StemOf(std::string_view(path).substr(at))))
                draft->split = true;
        }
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
    static std::string Key(std::string_view path, std::size_t nameStart, std::string_view stem) {
        std::string key(path.substr(0, nameStart));
        key.append(stem);
        return key;
    }

    Draft* Find(std::string_view path, std::size_t nameStart, std::string_view stem) {
        const auto found = m_byKey.find(Key(path, nameStart, stem));
        return found == m_byKey.end() ? nullptr : &m_drafts[found->second];
    }

    void AddHalf(const std::string& path) {
        const std::size_t at = NameStart(path);
        const std::string_view name = std::string_view(path).substr(at);
        const MemberKind kind = MemberKindOf(name);
        if (kind == MemberKind::Other) return;
        Draft* draft = Find(path, at, StemOf(name));
        if (!draft) return;
        if (kind == MemberKind::Video && draft->HasPhoto())
            draft->members.push_back({kind, kNotListed, path});
        else
            draft->split = true;
    }

    void AddSidecar(const std::string& path) {
        const std::size_t at = NameStart(path);
        const std::string_view name = std::string_view(path).substr(at);
        if (MemberKindOf(name) != MemberKind::Other) return;
        const SidecarNaming naming = SidecarNamingOf(name);
        const std::string_view stem = StemOf(name);
        if (NamedAfterStem(naming)) {
            if (Draft* draft = Find(path, at, stem)) {
                draft->sidecars.push_back({{path, std::string(name.substr(stem.size()))}, {}});
                return;
            }
        }
        if (!NamedAfterName(naming)) return;
        // NAME.ext: stem is a member's whole name.
        const std::string_view memberStem = StemOf(stem);
        if (memberStem.size() == stem.size()) return;
        Draft* draft = Find(path, at, memberStem);
        if (!draft) return;
        for (std::size_t m = 0; m < draft->members.size(); ++m) {
            if (NameOf(draft->members[m]) != stem) continue;
            draft->sidecars.push_back({{path, std::string(name.substr(memberStem.size()))}, m});
            return;
        }
    }

    // A Takeout JSON follows the member whose name it was made from, found
    // from the member's name. It keeps the form of its ending under the new
    // name: "NAME.json" or "NAME.supplemental-metadata.json", uncut, since a
    // new name is short, and without a duplicate's "(1)", which the new name
    // has no more.
    void AddTakeoutJsons(const std::vector<std::string>& companions) {
        std::unordered_set<std::string_view> jsons;
        for (const std::string& path : companions)
            if (SidecarNamingOf(path) == SidecarNaming::Takeout) jsons.insert(path);
        if (jsons.empty()) return;
        for (Draft& draft : m_drafts) {
            for (std::size_t m = 0; m < draft.members.size(); ++m) {
                const std::string member = PathOf(draft.members[m]);
                const std::size_t at = NameStart(member);
                for (const std::string& name : TakeoutJsonNames(member.substr(at))) {
                    const auto found = jsons.find(member.substr(0, at) + name);
                    if (found == jsons.end()) continue;
                    const bool supplemental = name.find(".supplemental-metad") != std::string::npos;
                    std::string tail(ExtensionOf(member));
                    tail += supplemental ? ".supplemental-metadata.json" : ".json";
                    draft.sidecars.push_back({{std::string(*found), std::move(tail)}, m});
                    jsons.erase(found);
                    break;
                }
            }
        }
    }

    const CFileList& m_files;
    std::unordered_map<std::string, std::size_t> m_byKey;
    std::vector<Draft> m_drafts;
};

bool BySidecarPath(const Sidecar& a, const Sidecar& b) { return a.path < b.path; }

}  // namespace

FileGroups GroupTogether(CFileList& files) {
    FileGroups result;
    Drafts drafts(files);
    PathStore arranged;
    for (Draft& draft : drafts.All()) {
        if (draft.split) {
            for (const Member& member : draft.members)
                if (member.listIndex != kNotListed) ++result.leftAlone;
            continue;
        }
        // The members share a folder: their names order them as their paths would.
        std::sort(draft.members.begin(), draft.members.end(),
                  [&drafts](const Member& a, const Member& b) {
                      return a.kind != b.kind ? a.kind < b.kind
                                              : drafts.NameOf(a) < drafts.NameOf(b);
                  });
        FileGroup group;
        group.first = static_cast<std::uint32_t>(arranged.Size());
        group.count = static_cast<std::uint32_t>(draft.members.size());
        group.hasPhoto = draft.HasPhoto();
        for (const Member& member : draft.members) arranged.Add(drafts.PathOf(member));
        for (DraftSidecar& sidecar : draft.sidecars)
            group.sidecars.push_back(std::move(sidecar.sidecar));
        std::sort(group.sidecars.begin(), group.sidecars.end(), BySidecarPath);
        result.Add(std::move(group));
    }
    files.Arrange(std::move(arranged));
    return result;
}

FileGroup& FileGroups::OwnGroupOf(std::uint32_t i) {
    const auto [found, added] = m_ofFile.try_emplace(i);
    if (added) {
        found->second.first = i;
        found->second.count = 1;
        found->second.hasPhoto = m_photo.at(i);
    }
    return found->second;
}

GroupRef FileGroups::At(std::size_t g) const {
    if (!m_oneEach) {
        const FileGroup& group = m_groups.at(g);
        return {group.first, group.count, group.companions, group.hasPhoto, group.sidecars};
    }
    const auto found = m_ofFile.find(static_cast<std::uint32_t>(g));
    if (found != m_ofFile.end()) {
        const FileGroup& group = found->second;
        return {group.first, group.count, group.companions, group.hasPhoto, group.sidecars};
    }
    static const SidecarList kNone;
    return {static_cast<std::uint32_t>(g), 1, 0, m_photo.at(g), kNone};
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
        result.OwnGroupOf(i).companions = found->second;
        halves.erase(found);
    }
    const bool anySidecar = std::any_of(
        files.Companions().begin(), files.Companions().end(),
        [](const std::string& path) { return MemberKindOf(path) == MemberKind::Other; });
    if (!anySidecar) return result;
    Drafts drafts(files);
    for (Draft& draft : drafts.All()) {
        // A sidecar of the stem is counted once, with the stem's first file.
        for (DraftSidecar& sidecar : draft.sidecars) {
            const Member& owner = draft.members[sidecar.member.value_or(0)];
            if (owner.listIndex == kNotListed) continue;
            result.OwnGroupOf(owner.listIndex).sidecars.push_back(std::move(sidecar.sidecar));
        }
    }
    return result;
}

}  // namespace tolvane
