#include "run/file_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "run/extension_lists.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::TempTree;

std::set<std::string> Collected(const CFileList& list, const TempTree& tree) {
    std::set<std::string> relative;
    for (std::size_t i = 0; i < list.GetSize(); ++i)
        relative.insert(list.GetAt(i).substr(tree.Root().size() + 1));
    return relative;
}

class Collector : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"IMG_0001.jpg", "IMG_0002.JPG", "scan.jpeg", "IMG_0003.Jpg", "clip.mp4", "x.jp",
              "README", ".hidden.jpg", ".thumbs/t.jpg", "holiday.jpg/inside.png", "2013/b.jpg",
              "2013/deep/c.GIF", "2013/.git/d.jpg"})
            tree.File(name);
    }
    TempTree tree;
};

TEST_F(Collector, CollectsMatchingFilesBelowTheFolderAndSkipsDotNames) {
    CFileList list;
    EXPECT_EQ(list.Collect(tree.Root(), BuildFilterText(false), true), 6u);
    EXPECT_EQ(Collected(list, tree),
              (std::set<std::string>{"IMG_0001.jpg", "IMG_0002.JPG", "scan.jpeg",
                                     "holiday.jpg/inside.png", "2013/b.jpg", "2013/deep/c.GIF"}));
}

TEST_F(Collector, VideoListsAddVideos) {
    CFileList list;
    EXPECT_EQ(list.Collect(tree.Root(), BuildFilterText(true), true), 7u);
    EXPECT_TRUE(Collected(list, tree).count("clip.mp4"));
}

TEST_F(Collector, WithoutRecursionOnlyTheFoldersOwnFiles) {
    CFileList list;
    list.Collect(tree.Root(), BuildFilterText(false), false);
    EXPECT_EQ(Collected(list, tree),
              (std::set<std::string>{"IMG_0001.jpg", "IMG_0002.JPG", "scan.jpeg"}));
}

TEST_F(Collector, TrailingSlashGivesTheSamePaths) {
    CFileList plain, slashed;
    plain.Collect(tree.Root(), BuildFilterText(false), true);
    slashed.Collect(tree.Root() + "/", BuildFilterText(false), true);
    ASSERT_EQ(plain.GetSize(), slashed.GetSize());
    for (std::size_t i = 0; i < plain.GetSize(); ++i) EXPECT_EQ(plain.GetAt(i), slashed.GetAt(i));
    EXPECT_EQ(plain.GetAt(0).find("//"), std::string::npos);
}

// Depth first, pre-order: a folder's files are appended where the folder is
// met, so the files of one folder and everything below it stand together.
TEST_F(Collector, SubfolderFilesStandTogether) {
    CFileList list;
    list.Collect(tree.Root(), "", true);
    std::vector<std::string> order;
    for (std::size_t i = 0; i < list.GetSize(); ++i) order.push_back(list.GetAt(i));
    const std::string prefix = tree.Path("2013/");
    const auto first = std::find_if(order.begin(), order.end(),
                                    [&](const std::string& p) { return p.rfind(prefix, 0) == 0; });
    const auto count = std::count_if(order.begin(), order.end(),
                                     [&](const std::string& p) { return p.rfind(prefix, 0) == 0; });
    ASSERT_EQ(count, 2);
    EXPECT_TRUE(first[0].rfind(prefix, 0) == 0 && first[1].rfind(prefix, 0) == 0);
}

TEST_F(Collector, EmptyFilterTakesEveryFileWithoutADotName) {
    CFileList list;
    EXPECT_EQ(list.Collect(tree.Root(), "*.*", true), 10u);
}

TEST_F(Collector, SecondCollectAppends) {
    CFileList list;
    list.Collect(tree.Root(), BuildFilterText(false), true);
    EXPECT_EQ(list.Collect(tree.Root(), BuildFilterText(false), true), 12u);
    list.Clear();
    EXPECT_EQ(list.GetSize(), 0u);
}

TEST(CollectorErrors, MissingFolderGivesNothing) {
    TempTree tree;
    CFileList list;
    EXPECT_EQ(list.Collect(tree.Path("missing"), BuildFilterText(false), true), 0u);
}

TEST(CollectorLinks, LinkCyclesAndLinkedFoldersAreNotFollowed) {
    TempTree tree;
    tree.File("a/p.jpg");
    ASSERT_EQ(symlink("..", tree.Path("a/up").c_str()), 0);
    ASSERT_EQ(symlink("a", tree.Path("again").c_str()), 0);
    ASSERT_EQ(symlink("a/p.jpg", tree.Path("link.jpg").c_str()), 0);
    CFileList list;
    list.Collect(tree.Root(), BuildFilterText(false), true);
    EXPECT_EQ(Collected(list, tree), (std::set<std::string>{"a/p.jpg", "link.jpg"}));
}

}  // namespace
}  // namespace tolvane
