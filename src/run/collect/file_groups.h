#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "run/collect/file_list.h"
#include "run/formats/file_formats.h"

namespace tolvane {

// A file named after a group's member that follows it: the part of its name
// after the member's stem (".JPG.xmp", ".xmp", ".AAE") stays as it is.
struct Sidecar {
    std::string path;
    std::string tail;
};

// The files of one folder that share a name stem, acted on as one, as the
// run reads them (valid while the groups are not changed). Its members are
// list entries first .. first + count - 1, in the order the leader is sought
// (raw, HEIF, JPEG, other photos, then videos; by name within a kind); each
// member's tail is its extension.
struct GroupRef {
    std::uint32_t first;
    std::uint32_t count;
    // For a run that leaves them where they are (SidecarsOfEach): the photos
    // and videos of the stem that were not collected, counted with the
    // stem's first collected photo.
    std::uint32_t companions;
    bool hasPhoto;
    const std::vector<Sidecar>& sidecars;
};

// The groups of a list, in list order and covering it. A group costs 8
// bytes, and only groups with sidecars or companions hold more; where each
// file is a group of its own (a run that does not keep files together) the
// groups are not held one by one at all: a file costs a bit.
class FileGroups {
public:
    // Groups to be added one by one.
    FileGroups() = default;
    // Each of the list's files a group of its own; photo[i]: file i is a photo.
    explicit FileGroups(std::vector<bool> photo) : m_oneEach(true), m_photo(std::move(photo)) {}

    // Adds the group of count files from first.
    void Add(std::uint32_t first, std::uint32_t count, bool hasPhoto);
    // The companions of group g, and its sidecars.
    std::uint32_t& CompanionsOf(std::size_t g) { return m_extras[g].companions; }
    std::vector<Sidecar>& SidecarsOf(std::size_t g) { return m_extras[g].sidecars; }

    std::size_t Size() const { return m_oneEach ? m_photo.size() : m_groups.size(); }
    GroupRef At(std::size_t g) const;

    // Collected files left alone: a photo or video of their stem cannot come
    // with them (a link), so renaming them would split the pair. A copy run
    // copies them on their own instead, and counts them as copied alone.
    std::uint32_t leftAlone = 0;
    std::uint32_t copiedAlone = 0;

private:
    struct Span {
        std::uint32_t first;
        std::uint32_t count : 31;
        std::uint32_t hasPhoto : 1;
    };
    struct Extras {
        std::uint32_t companions = 0;
        std::vector<Sidecar> sidecars;
    };

    bool m_oneEach = false;
    std::vector<Span> m_groups;
    std::vector<bool> m_photo;
    std::unordered_map<std::size_t, Extras> m_extras;
};

// Groups the collected files by folder and stem, with the companions the
// collection met beside them, and arranges the list so that each group's
// members follow one another. A photo or video of a known format that is
// not collected joins the group of a collected file of its stem. Groups keep
// the order of their first member. A stem shared with a link is a pair that
// cannot be kept whole: its collected files are left out of the groups, or,
// copying, grouped without the link.
FileGroups GroupTogether(CFileList& files, bool copying = false);

// The sidecars and the companions of each collected file on its own, for a
// run that leaves them where they are: group i is file i.
FileGroups SidecarsOfEach(const CFileList& files);

}  // namespace tolvane
