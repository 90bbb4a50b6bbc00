#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

// (A group takes 24 bytes: a run that leaves sidecars where they are holds
// one for each file.)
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

struct FileGroups {
    // In list order, covering the list.
    std::vector<FileGroup> groups;
    // Collected files left alone: a photo or video of their stem is not
    // collected, so acting on them would split the pair.
    std::uint32_t leftAlone = 0;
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
