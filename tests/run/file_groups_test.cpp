#include "run/collect/file_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane {
namespace {

// Each group's files, by path, in the order of the groups.
std::vector<std::vector<std::string>> GroupPaths(const FileGroups& groups, const CFileList& list) {
    std::vector<std::vector<std::string>> paths;
    for (std::size_t g = 0; g < groups.Size(); ++g) {
        const GroupRef group = groups.At(g);
        paths.emplace_back();
        for (std::uint32_t i = group.first; i < group.first + group.count; ++i)
            paths.back().push_back(list.GetAt(i));
    }
    return paths;
}

// A walk that lists a subfolder between a folder's files comes back to the
// folder: its groups still come in the order of their first files among the
// subfolder's, and a stem met in both runs is one group, its members in
// leader order (raw, JPEG, video).
TEST(GroupTogether, AFolderTheWalkComesBackToKeepsTheOrderOfFirstFiles) {
    CFileList list;
    list.Arrange({"/t/a/1.jpg", "/t/a/b/1.jpg", "/t/a/b/2.jpg", "/t/a/2.jpg", "/t/a/1.mov",
                  "/t/a/b/2.dng", "/t/c/9.jpg", "/t/a/3.jpg"});
    const FileGroups groups = GroupTogether(list);
    EXPECT_EQ(GroupPaths(groups, list),
              (std::vector<std::vector<std::string>>{{"/t/a/1.jpg", "/t/a/1.mov"},
                                                     {"/t/a/b/1.jpg"},
                                                     {"/t/a/b/2.dng", "/t/a/b/2.jpg"},
                                                     {"/t/a/2.jpg"},
                                                     {"/t/c/9.jpg"},
                                                     {"/t/a/3.jpg"}}));
    EXPECT_EQ(list.GetSize(), 8u);
    EXPECT_TRUE(groups.At(0).hasPhoto);
    EXPECT_EQ(groups.leftAlone, 0u);
}

// Not kept together, each file is a group of its own, in list order.
TEST(SidecarsOfEach, EachFileIsAGroupOfItsOwn) {
    CFileList list;
    list.Arrange({"/t/a/1.jpg", "/t/a/1.mov", "/t/b/2.jpg"});
    const FileGroups groups = SidecarsOfEach(list);
    EXPECT_EQ(GroupPaths(groups, list), (std::vector<std::vector<std::string>>{
                                            {"/t/a/1.jpg"}, {"/t/a/1.mov"}, {"/t/b/2.jpg"}}));
    EXPECT_TRUE(groups.At(0).hasPhoto);
    EXPECT_FALSE(groups.At(1).hasPhoto);
    EXPECT_TRUE(groups.At(2).sidecars.empty());
}

}  // namespace
}  // namespace tolvane
