#include "platform/file_ops.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::TempTree;

using RenameFunction = ActResult (*)(const std::string&, const std::string&);

// The kernel's no-replace rename and both fallbacks behave alike.
class Rename : public testing::TestWithParam<RenameFunction> {};

TEST_P(Rename, RenamesToAFreeName) {
    TempTree tree;
    const std::string from = tree.File("a.jpg", "picture");
    EXPECT_EQ(GetParam()(from, tree.Path("b.jpg")).status, ActStatus::Done);
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"b.jpg"}));
    EXPECT_EQ(TempTree::Read(tree.Path("b.jpg")), "picture");
}

TEST_P(Rename, NeverReplacesAnExistingName) {
    TempTree tree;
    const std::string from = tree.File("a.jpg", "mine");
    const std::string to = tree.File("b.jpg", "theirs");
    EXPECT_EQ(GetParam()(from, to).status, ActStatus::Taken);
    EXPECT_EQ(TempTree::Read(from), "mine");
    EXPECT_EQ(TempTree::Read(to), "theirs");
}

TEST_P(Rename, MissingSourceFailsAndLeavesNoClaim) {
    TempTree tree;
    const ActResult result = GetParam()(tree.Path("none.jpg"), tree.Path("b.jpg"));
    EXPECT_EQ(result.status, ActStatus::Failed);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_TRUE(tree.Files().empty());
}

INSTANTIATE_TEST_SUITE_P(
    KernelAndFallbacks, Rename,
    testing::Values(&RenameNoReplace, &RenameNoReplaceByLink, &RenameNoReplaceByClaim),
    [](const testing::TestParamInfo<RenameFunction>& info) {
        return std::string(info.index == 0 ? "Kernel" : info.index == 1 ? "Link" : "Claim");
    });

TEST(CopyNoReplace, CopiesContentTimeAndPermissionsAndKeepsTheSource) {
    TempTree tree;
    const std::string from = tree.File("a.jpg", std::string(300000, 'p'), 1000000000);
    ASSERT_EQ(chmod(from.c_str(), 0640), 0);
    const std::string to = tree.Path("copy.jpg");
    ASSERT_EQ(CopyNoReplace(from, to).status, ActStatus::Done);

    struct stat source, copy;
    ASSERT_EQ(stat(from.c_str(), &source), 0);
    ASSERT_EQ(stat(to.c_str(), &copy), 0);
    EXPECT_EQ(TempTree::Read(to), TempTree::Read(from));
    EXPECT_EQ(copy.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(copy.st_mode & 07777, 0640u);
    EXPECT_EQ(source.st_mtim.tv_sec, 1000000000);
}

TEST(CopyNoReplace, NeverReplacesAnExistingName) {
    TempTree tree;
    const std::string from = tree.File("a.jpg", "mine");
    const std::string to = tree.File("b.jpg", "theirs");
    EXPECT_EQ(CopyNoReplace(from, to).status, ActStatus::Taken);
    EXPECT_EQ(TempTree::Read(to), "theirs");
}

// A copy that fails part-way (here: the file-size limit, as a full disk
// would) leaves no partial file behind.
TEST(CopyNoReplace, FailureLeavesNoPartialTarget) {
    TempTree tree;
    const std::string from = tree.File("big.jpg", std::string(1 << 20, 'b'));
    const std::string to = tree.Path("copy.jpg");

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ActResult result = CopyNoReplace(from, to);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);

    EXPECT_EQ(result.status, ActStatus::Failed);
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_FALSE(PathExists(to));
    EXPECT_EQ(TempTree::Read(from).size(), 1u << 20);
}

TEST(PathExists, SeesFilesFoldersAndDanglingLinks) {
    TempTree tree;
    EXPECT_TRUE(PathExists(tree.File("a.jpg")));
    EXPECT_TRUE(PathExists(tree.Folder("sub")));
    ASSERT_EQ(symlink("missing", tree.Path("dangling.jpg").c_str()), 0);
    EXPECT_TRUE(PathExists(tree.Path("dangling.jpg")));
    EXPECT_FALSE(PathExists(tree.Path("none.jpg")));
}

}  // namespace
}  // namespace tolvane
