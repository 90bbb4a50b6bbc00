#include "run/file_actions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::TempTree;

// The candidates of one file share one copy: once made, it no longer needs
// its source, and it lands under the first free name.
TEST(DiskActions, CopyIsMadeOncePerFileAndOfferedToEachCandidate) {
    TempTree tree;
    const std::string from = tree.File("src/a.jpg", "mine");
    tree.File("save/a001.jpg", "theirs");
    DiskActions actions;
    EXPECT_EQ(actions.Copy(from, tree.Path("save/a001.jpg")).status, ActStatus::Taken);
    ASSERT_EQ(unlink(from.c_str()), 0);
    EXPECT_EQ(actions.Copy(from, tree.Path("save/a002.jpg")).status, ActStatus::Done);
    EXPECT_EQ(TempTree::Read(tree.Path("save/a001.jpg")), "theirs");
    EXPECT_EQ(TempTree::Read(tree.Path("save/a002.jpg")), "mine");

    // The next file (here the same path, written anew) is read afresh.
    tree.File("src/a.jpg", "again");
    EXPECT_EQ(actions.Copy(from, tree.Path("save/a003.jpg")).status, ActStatus::Done);
    EXPECT_EQ(TempTree::Read(tree.Path("save/a003.jpg")), "again");
    EXPECT_EQ(actions.Flush().status, ActStatus::Done);
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"src/a.jpg", "save/a001.jpg", "save/a002.jpg",
                                                   "save/a003.jpg"}));
}

// A copy whose source is gone before it is made fails and leaves nothing.
TEST(DiskActions, MissingSourceFailsAndLeavesNothing) {
    TempTree tree;
    tree.Folder("save");
    DiskActions actions;
    const ActResult result = actions.Copy(tree.Path("none.jpg"), tree.Path("save/x.jpg"));
    EXPECT_EQ(result.status, ActStatus::Failed);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_TRUE(tree.Files().empty());
}

// The flush that ends a copy run reports a failure instead of hiding it.
TEST(DiskActions, FlushReportsAFolderItCannotReach) {
    TempTree tree;
    const std::string from = tree.File("src/a.jpg");
    DiskActions actions;
    tree.Folder("save/new");
    ASSERT_EQ(actions.Copy(from, tree.Path("save/new/x.jpg")).status, ActStatus::Done);
    std::filesystem::remove_all(tree.Path("save"));
    const ActResult flushed = actions.Flush();
    EXPECT_EQ(flushed.status, ActStatus::Failed);
    EXPECT_EQ(flushed.error, ENOENT);
}

}  // namespace
}  // namespace tolvane
