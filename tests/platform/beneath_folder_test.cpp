/*
 * Checks two functions that open a folder below a root descriptor, OpenFolderBeneath and
 * OpenFolderBeneathByWalk, against the same expectations. Every case runs once with each, on a
 * fresh tree of real folders, a file and symbolic links. An accepted path must lead to the very
 * folder expected, compared by device and inode; a refused one must leave no open descriptor and
 * give one of the listed errors. A second test does the same with a path longer than PATH_MAX.
 */
#include "platform/beneath_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <set>

#include "platform/file_ops.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::TempTree;

using OpenFunction = BeneathFolder (*)(int, const std::string&);

// The error set is empty for paths that open. Refused links list two numbers, since ELOOP and
// ENOTDIR are both accepted from either function. Any ".." is refused with EXDEV, even in
// "a/../a", which would end inside the root.
struct BeneathCase {
    const char* name;
    const char* relative;  // "@" stands for the tree's own absolute path
    const char* reached;   // the folder it opens, relative to the tree; null: refused
    std::set<int> errors;  // what a refusal may say
};

// The tree: root/ is the root, holding a/b/, a/photo.jpg, a link inside the
// root to a/, and a link out of it to outside/.
const BeneathCase kCases[] = {
    {"Root", "", "root", {}},
    {"Dot", ".", "root", {}},
    {"Nested", "a/b", "root/a/b", {}},
    {"ExtraSlashesAndDots", "./a//./b/", "root/a/b", {}},
    {"LinkInside", "inner", nullptr, {ELOOP, ENOTDIR}},
    {"LinkInsideOnTheWay", "inner/b", nullptr, {ELOOP, ENOTDIR}},
    {"LinkOutside", "a/out", nullptr, {ELOOP, ENOTDIR}},
    {"LinkOutsideOnTheWay", "a/out/deep", nullptr, {ELOOP, ENOTDIR}},
    {"DotDotOut", "../outside", nullptr, {EXDEV}},
    {"DotDotInside", "a/../a", nullptr, {EXDEV}},
    {"Absolute", "@/root/a", nullptr, {EXDEV}},
    {"File", "a/photo.jpg", nullptr, {ENOTDIR}},
    {"Missing", "a/none", nullptr, {ENOENT}},
};

struct Way {
    const char* name;
    OpenFunction open;
};

const Way kWays[] = {{"Kernel", &OpenFolderBeneath}, {"Walk", &OpenFolderBeneathByWalk}};

// An inode number is unique only within one device, so both are compared. A failed fstat or stat
// counts as not the same.
bool SameFolder(int fd, const std::string& path) {
    struct stat opened, expected;
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &expected) == 0 &&
           opened.st_dev == expected.st_dev && opened.st_ino == expected.st_ino;
}

class OpenBeneath : public testing::TestWithParam<std::tuple<Way, BeneathCase>> {};

TEST_P(OpenBeneath, OpensOnlyRealFoldersBelowTheRoot) {
    const auto& [way, c] = GetParam();
    TempTree tree;
    tree.Folder("root/a/b");
    tree.File("root/a/photo.jpg");
    tree.Folder("outside/deep");
    // A link's target is resolved from the folder holding the link: "a" leads to root/a, and
    // "../../outside" climbs from root/a to the top of the tree. Both targets exist, so a refusal
    // is due to the link and not to a missing folder.
    ASSERT_EQ(symlink("a", tree.Path("root/inner").c_str()), 0);
    ASSERT_EQ(symlink("../../outside", tree.Path("root/a/out").c_str()), 0);
    const UniqueFd root(open(tree.Path("root").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    std::string relative = c.relative;
    // The absolute path names a folder that really is below the root, and must be refused all the
    // same.
    if (relative.rfind('@', 0) == 0) relative = tree.Root() + relative.substr(1);
    const BeneathFolder opened = way.open(root.Get(), relative);
    if (c.reached) {
        // ASSERT stops here on an error, so the comparison below runs only with an opened folder.
        ASSERT_EQ(opened.error, 0) << ErrorText(opened.error);
        EXPECT_TRUE(SameFolder(opened.fd.Get(), tree.Path(c.reached)));
    } else {
        EXPECT_FALSE(opened.fd.IsOpen());
        EXPECT_TRUE(c.errors.count(opened.error)) << ErrorText(opened.error);
    }
}

// Combine pairs the 2 ways with the 13 cases, giving 26 tests.
INSTANTIATE_TEST_SUITE_P(Cases, OpenBeneath,
                         testing::Combine(testing::ValuesIn(kWays), testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             // Joins both names, as in KernelNested or WalkNested, because the
                             // case name alone would occur twice.
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

class OpenBeneathDeep : public testing::TestWithParam<Way> {};

// A path longer than the system lets a path be is opened piece by piece; a
// link near its end is still refused.
TEST_P(OpenBeneathDeep, OpensAPathBeyondTheSystemLimit) {
    TempTree tree;
    const std::string part(200, 'n');
    // Each name stays under the usual limit of 255 bytes for one name; only the whole path is too
    // long.
    const std::string deep = tree.DeepFolders("root", part, 30);
    // The functions take paths relative to the root, so the leading "root/" is dropped.
    const std::string relative = deep.substr(std::string("root/").size());
    // Makes sure that the path really is over the limit; otherwise the test would pass without
    // testing it.
    ASSERT_GT(relative.size(), static_cast<std::size_t>(PATH_MAX));
    const UniqueFd root(open(tree.Path("root").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    const BeneathFolder opened = GetParam().open(root.Get(), relative);
    ASSERT_EQ(opened.error, 0) << ErrorText(opened.error);
    // Made relative to the open descriptor, since a system call given the full path would fail
    // with ENAMETOOLONG.
    ASSERT_EQ(mkdirat(opened.fd.Get(), "bottom", 0700), 0);
    const BeneathFolder bottom = GetParam().open(root.Get(), relative + "/bottom");
    ASSERT_EQ(bottom.error, 0) << ErrorText(bottom.error);
    struct stat viaWalk, viaOpen;
    // Looks up the new folder from the first descriptor; the same inode through the second shows
    // that both long paths led to the same place.
    ASSERT_EQ(fstatat(opened.fd.Get(), "bottom", &viaWalk, AT_SYMLINK_NOFOLLOW), 0);
    ASSERT_EQ(fstat(bottom.fd.Get(), &viaOpen), 0);
    EXPECT_EQ(viaWalk.st_ino, viaOpen.st_ino);

    // The link points at the top of the tree, an existing folder outside the root, and is the last
    // part of the path opened next.
    ASSERT_EQ(symlinkat(tree.Root().c_str(), opened.fd.Get(), "up"), 0);
    const BeneathFolder link = GetParam().open(root.Get(), relative + "/up");
    EXPECT_FALSE(link.fd.IsOpen());
    EXPECT_TRUE(link.error == ELOOP || link.error == ENOTDIR) << ErrorText(link.error);
}

INSTANTIATE_TEST_SUITE_P(Ways, OpenBeneathDeep, testing::ValuesIn(kWays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane
