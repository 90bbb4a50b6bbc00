#include "run/collect/file_groups.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <unordered_map>

#include "run/collect/extension_lists.h"

namespace tolvane {

namespace {

// Extensions in lower case, without the dot.
constexpr std::array<std::string_view, 11> kRawExtensions = {
    "cr2", "cr3", "nef", "nrw", "arw", "orf", "rw2", "raf", "pef", "srw", "dng"};
constexpr std::array<std::string_view, 4> kHeifExtensions = {"heic", "heif", "hif", "avif"};
constexpr std::array<std::string_view, 3> kJpegExtensions = {"jpg", "jpeg", "jpe"};
constexpr std::array<std::string_view, 8> kOtherPhotoExtensions = {"bmp",  "png",  "gif", "tif",
                                                                   "tiff", "webp", "jxl", "jp2"};
// Sidecars named after the stem, and after the whole name (".xmp" is both).
constexpr std::array<std::string_view, 3> kStemSidecars = {"xmp", "aae", "thm"};
constexpr std::array<std::string_view, 3> kNameSidecars = {"xmp", "pp3", "dop"};

template <std::size_t N>
bool Holds(const std::array<std::string_view, N>& list, std::string_view lower) {
    return std::find(list.begin(), list.end(), lower) != list.end();
}

// The extension of a name without its dot, in lower case; empty without one.
std::string LowerExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string lower(name.substr(dot + 1));
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsVideoExtension(const std::string& lower) {
    if (lower.empty()) return false;
    return IsVideoFile("." + lower);
}

std::size_t NameStart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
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
    std::string path;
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
    explicit Drafts(const CFileList& files) {
        for (std::uint32_t i = 0; i < files.GetSize(); ++i) {
            const std::string& path = files.GetAt(i);
            const std::size_t at = NameStart(path);
            const std::string_view name = std::string_view(path).substr(at);
            auto [found, added] = m_byKey.emplace(Key(path, at, StemOf(name)), m_drafts.size());
            if (added) m_drafts.emplace_back();
            m_drafts[found->second].members.push_back({MemberKindOf(name), i, path});
        }
        // Halves first: a video that joins a group may have sidecars of its own.
        for (const std::string& path : files.Companions()) AddHalf(path);
        for (const std::string& path : files.Companions()) AddSidecar(path);
    }

    std::vector<Draft>& All() { return m_drafts; }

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
        const std::string extension = LowerExtension(name);
        const std::string_view stem = StemOf(name);
        if (Holds(kStemSidecars, extension)) {
            if (Draft* draft = Find(path, at, stem)) {
                draft->sidecars.push_back({{path, std::string(name.substr(stem.size()))}, {}});
                return;
            }
        }
        if (!Holds(kNameSidecars, extension)) return;
        // NAME.ext: stem is a member's whole name.
        const std::string_view memberStem = StemOf(stem);
        if (memberStem.size() == stem.size()) return;
        Draft* draft = Find(path, at, memberStem);
        if (!draft) return;
        for (std::size_t m = 0; m < draft->members.size(); ++m) {
            const std::string& member = draft->members[m].path;
            if (std::string_view(member).substr(NameStart(member)) != stem) continue;
            draft->sidecars.push_back({{path, std::string(name.substr(memberStem.size()))}, m});
            return;
        }
    }

    std::unordered_map<std::string, std::size_t> m_byKey;
    std::vector<Draft> m_drafts;
};

bool BySidecarPath(const Sidecar& a, const Sidecar& b) { return a.path < b.path; }

}  // namespace

MemberKind MemberKindOf(std::string_view name) {
    const std::string lower = LowerExtension(name.substr(NameStart(name)));
    if (lower.empty()) return MemberKind::Other;
    if (Holds(kRawExtensions, lower)) return MemberKind::Raw;
    if (Holds(kHeifExtensions, lower)) return MemberKind::Heif;
    if (Holds(kJpegExtensions, lower)) return MemberKind::Jpeg;
    if (Holds(kOtherPhotoExtensions, lower)) return MemberKind::OtherPhoto;
    if (IsVideoExtension(lower)) return MemberKind::Video;
    return MemberKind::Other;
}

bool IsCompanionName(std::string_view name) {
    if (MemberKindOf(name) != MemberKind::Other) return true;
    const std::string lower = LowerExtension(name);
    return Holds(kStemSidecars, lower) || Holds(kNameSidecars, lower);
}

std::string_view StemOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

FileGroups GroupTogether(CFileList& files) {
    FileGroups result;
    Drafts drafts(files);
    std::vector<std::string> arranged;
    arranged.reserve(files.GetSize());
    for (Draft& draft : drafts.All()) {
        if (draft.split) {
            for (const Member& member : draft.members)
                if (member.listIndex != kNotListed) ++result.leftAlone;
            continue;
        }
        std::sort(draft.members.begin(), draft.members.end(), [](const Member& a, const Member& b) {
            return a.kind != b.kind ? a.kind < b.kind : a.path < b.path;
        });
        FileGroup group;
        group.first = static_cast<std::uint32_t>(arranged.size());
        group.count = static_cast<std::uint32_t>(draft.members.size());
        group.hasPhoto = draft.HasPhoto();
        for (Member& member : draft.members) arranged.push_back(std::move(member.path));
        for (DraftSidecar& sidecar : draft.sidecars)
            group.sidecars.push_back(std::move(sidecar.sidecar));
        std::sort(group.sidecars.begin(), group.sidecars.end(), BySidecarPath);
        result.groups.push_back(std::move(group));
    }
    files.Arrange(std::move(arranged));
    return result;
}

FileGroups SidecarsOfEach(const CFileList& files) {
    FileGroups result;
    result.groups.resize(files.GetSize());
    for (std::uint32_t i = 0; i < files.GetSize(); ++i) {
        result.groups[i].first = i;
        result.groups[i].count = 1;
        result.groups[i].hasPhoto = MemberKindOf(files.GetAt(i)) < MemberKind::Video;
    }
    // The photos and videos that were not collected: a stem's count goes to
    // its first collected photo.
    std::unordered_map<std::string, std::uint32_t> halves;
    for (const std::string& path : files.Companions())
        if (MemberKindOf(path) != MemberKind::Other) ++halves[StemKey(path)];
    for (std::uint32_t i = 0; i < files.GetSize() && !halves.empty(); ++i) {
        if (!result.groups[i].hasPhoto) continue;
        const auto found = halves.find(StemKey(files.GetAt(i)));
        if (found == halves.end()) continue;
        result.groups[i].companions = found->second;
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
            result.groups[owner.listIndex].sidecars.push_back(std::move(sidecar.sidecar));
        }
    }
    return result;
}

}  // namespace tolvane
