#include "run/acts/file_actions.h"
#include "run/acts/disk_actions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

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
    DiskActions actions(tree.Path("src"), tree.Path("save"));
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
    DiskActions actions(tree.Root(), tree.Path("save"));
    const ActResult result = actions.Copy(tree.Path("none.jpg"), tree.Path("save/x.jpg"));
    EXPECT_EQ(result.status, ActStatus::Failed);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_TRUE(tree.Files().empty());
}

// The flush that ends a copy run flushes the folders the copies went into,
// held open since: a save folder moved meanwhile is still flushed.
TEST(DiskActions, FlushReachesTheFoldersCopiedIntoWhereverTheyAreNow) {
    TempTree tree;
    const std::string from = tree.File("src/a.jpg", "mine");
    tree.Folder("save");
    DiskActions actions(tree.Path("src"), tree.Path("save"));
    ASSERT_EQ(actions.Copy(from, tree.Path("save/x.jpg")).status, ActStatus::Done);
    ASSERT_EQ(rename(tree.Path("save").c_str(), tree.Path("moved").c_str()), 0);
    EXPECT_EQ(actions.Flush().status, ActStatus::Done);
    EXPECT_EQ(TempTree::Read(tree.Path("moved/x.jpg")), "mine");
}

struct BeneathCase {
    const char* what;
    bool copy;
    const char* from;  // relative to the tree; the source is src/, the save folder save/
    const char* to;
    std::set<int> errors;
};

// The tree: src/a/x.jpg, src/pipe (a FIFO), src/in -> a (a link inside the
// source), src/out -> ../outside and src/link.jpg -> ../outside/o.jpg
// (links out of it), save/ with save/out -> ../outside, and outside/o.jpg. No act may go through a
// link or out of its root: each fails and changes nothing.
const BeneathCase kBeneathCases[] = {
    {"RenameThroughAFolderLinkOut", false, "src/out/o.jpg", "src/out/y.jpg", {ELOOP, ENOTDIR}},
    {"RenameThroughAFolderLinkIn", false, "src/in/x.jpg", "src/in/y.jpg", {ELOOP, ENOTDIR}},
    {"RenameIntoAFolderLinkOut", false, "src/a/x.jpg", "src/out/y.jpg", {ELOOP, ENOTDIR}},
    {"RenameUpAndOut", false, "src/a/../../outside/o.jpg", "src/a/y.jpg", {EXDEV}},
    {"RenameToAboveTheSource", false, "src/a/x.jpg", "src/../y.jpg", {EXDEV}},
    {"RenameOfAPathOutsideTheSource", false, "outside/o.jpg", "outside/y.jpg", {EXDEV}},
    {"CopyThroughAFolderLinkOut", true, "src/out/o.jpg", "save/y.jpg", {ELOOP, ENOTDIR}},
    {"CopyOfALinkToAFile", true, "src/link.jpg", "save/y.jpg", {ELOOP}},
    {"CopyOfAPipe", true, "src/pipe", "save/y.jpg", {EINVAL}},
    {"CopyIntoAFolderLinkOut", true, "src/a/x.jpg", "save/out/y.jpg", {ELOOP, ENOTDIR}},
    {"CopyUpOutOfTheSaveFolder", true, "src/a/x.jpg", "save/../outside/y.jpg", {EXDEV}},
    {"CopyIntoAPathOutsideTheSaveFolder", true, "src/a/x.jpg", "outside/y.jpg", {EXDEV}},
};

class DiskActionsBeneath : public testing::TestWithParam<BeneathCase> {};

TEST_P(DiskActionsBeneath, NeverActsThroughALinkOrOutsideItsRoot) {
    const BeneathCase& c = GetParam();
    TempTree tree;
    tree.File("src/a/x.jpg", "mine");
    tree.File("outside/o.jpg", "theirs");
    tree.Folder("save");
    ASSERT_EQ(mkfifo(tree.Path("src/pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("a", tree.Path("src/in").c_str()), 0);
    ASSERT_EQ(symlink("../outside", tree.Path("src/out").c_str()), 0);
    ASSERT_EQ(symlink("../outside/o.jpg", tree.Path("src/link.jpg").c_str()), 0);
    ASSERT_EQ(symlink("../outside", tree.Path("save/out").c_str()), 0);
    const std::set<std::string> before = tree.Files();

    DiskActions actions(tree.Path("src"), tree.Path("save"));
    const ActResult result = c.copy ? actions.Copy(tree.Path(c.from), tree.Path(c.to))
                                    : actions.Rename(tree.Path(c.from), tree.Path(c.to));
    EXPECT_EQ(result.status, ActStatus::Failed);
    EXPECT_TRUE(c.errors.count(result.error)) << ErrorText(result.error);
    EXPECT_EQ(actions.Flush().status, ActStatus::Done);
    EXPECT_EQ(tree.Files(), before);
    EXPECT_EQ(TempTree::Read(tree.Path("outside/o.jpg")), "theirs");
    EXPECT_EQ(TempTree::Read(tree.Path("src/a/x.jpg")), "mine");
}

INSTANTIATE_TEST_SUITE_P(Cases, DiskActionsBeneath, testing::ValuesIn(kBeneathCases),
                         [](const auto& info) { return std::string(info.param.what); });

// Acts in nested folders, one after another and back, each in its own folder.
TEST(DiskActions, RenamesAndCopiesInNestedFoldersBelowTheRoots) {
    TempTree tree;
    tree.File("src/a/b/one.jpg", "1");
    tree.File("src/c/two.jpg", "2");
    tree.File("src/a/b/three.jpg", "3");
    tree.Folder("save/sub");
    DiskActions actions(tree.Path("src") + "//", tree.Path("save"));
    EXPECT_EQ(actions.Rename(tree.Path("src/a/b/one.jpg"), tree.Path("src/a/b/1.jpg")).status,
              ActStatus::Done);
    EXPECT_EQ(actions.Rename(tree.Path("src//c/two.jpg"), tree.Path("src//c/2.jpg")).status,
              ActStatus::Done);
    EXPECT_EQ(actions.Rename(tree.Path("src/a/b/three.jpg"), tree.Path("src/a/b/3.jpg")).status,
              ActStatus::Done);
    EXPECT_EQ(actions.Copy(tree.Path("src/c/2.jpg"), tree.Path("save/sub/2.jpg")).status,
              ActStatus::Done);
    EXPECT_EQ(actions.Copy(tree.Path("src/a/b/1.jpg"), tree.Path("save/1.jpg")).status,
              ActStatus::Done);
    EXPECT_EQ(actions.Flush().status, ActStatus::Done);
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"src/a/b/1.jpg", "src/c/2.jpg", "src/a/b/3.jpg",
                                                   "save/sub/2.jpg", "save/1.jpg"}));
    EXPECT_EQ(TempTree::Read(tree.Path("save/sub/2.jpg")), "2");
}

}  // namespace
}  // namespace tolvane
