#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// The files of one folder that share a name stem, acted on as one. Its
// members are list entries first .. first + count - 1, in the order the
// leader is sought (raw, HEIF, JPEG, other photos, then videos; by name
// within a kind); each member's tail is its extension.
// A group's sidecars, in a list of their own only when there are any: most
// groups have none, and a group without costs a pointer.
class SidecarList {
public:
    void push_back(Sidecar sidecar) {
        if (!m_list) m_list = std::make_unique<std::vector<Sidecar>>();
        m_list->push_back(std::move(sidecar));
    }
    std::size_t size() const { return m_list ? m_list->size() : 0; }
    bool empty() const { return size() == 0; }
    Sidecar* begin() { return m_list ? m_list->data() : nullptr; }
    Sidecar* end() { return begin() + size(); }
    const Sidecar* begin() const { return m_list ? m_list->data() : nullptr; }
    const Sidecar* end() const { return begin() + size(); }

private:
    std::unique_ptr<std::vector<Sidecar>> m_list;
};

struct FileGroup {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    // For a run that leaves them where they are (SidecarsOfEach): the photos
    // and videos of the stem that were not collected, counted with the
    // stem's first collected photo.
    std::uint32_t companions = 0;
    bool hasPhoto = false;
    SidecarList sidecars;
};

// A group as the run reads it, valid while its groups are not changed.
struct GroupRef {
    std::uint32_t first;
    std::uint32_t count;
    std::uint32_t companions;
    bool hasPhoto;
    const SidecarList& sidecars;
};

// The groups of a list, in list order and covering it. Where each file is a
// group of its own (a run that does not keep files together) the groups are
// not held one by one: a file costs a bit, and only files with sidecars or
// companions hold a group.
class FileGroups {
public:
    // Groups to be added one by one.
    FileGroups() = default;
    // Each of the list's files a group of its own; photo[i]: file i is a photo.
    explicit FileGroups(std::vector<bool> photo) : m_oneEach(true), m_photo(std::move(photo)) {}

    void Add(FileGroup group) { m_groups.push_back(std::move(group)); }
    // The group of file i on its own, to be given companions and sidecars.
    FileGroup& OwnGroupOf(std::uint32_t i);

    std::size_t Size() const { return m_oneEach ? m_photo.size() : m_groups.size(); }
    GroupRef At(std::size_t g) const;

    // Collected files left alone: a photo or video of their stem is not
    // collected, so acting on them would split the pair.
    std::uint32_t leftAlone = 0;

private:
    bool m_oneEach = false;
    std::vector<FileGroup> m_groups;
    std::vector<bool> m_photo;
    std::unordered_map<std::uint32_t, FileGroup> m_ofFile;
};

// Groups the collected files by folder and stem, with the companions the
// collection met beside them, and arranges the list so that each group's
// members follow one another. A video that is not collected joins the group
// of a collected photo of its stem. Groups keep the order of their first
// member.
FileGroups GroupTogether(CFileList& files);

// The sidecars and the companions of each collected file on its own, for a
// run that leaves them where they are: group i is file i.
FileGroups SidecarsOfEach(const CFileList& files);

}  // namespace tolvane
