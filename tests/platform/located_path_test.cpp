/*
 * Checks that Locate turns a path into a folder to start from and a name that together lead to the
 * file the whole path names, even when the path is longer than PATH_MAX. Each case builds a Tree
 * on disk, forms a path into it, and compares what fstatat finds through the result with the stat
 * data recorded while the tree was built. For a refused path only the errno and the absence of an
 * open folder are checked.
 */
#include "platform/located_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <functional>

#include "platform/file_ops.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::TempTree;

// The tree: top.jpg; deep/ holding 25 folders of 200 "n" each, the last one
// holding p.jpg; up, a link to the tree's root.
struct Tree {
    TempTree tree;
    std::string deep;  // the deepest folder, relative to the tree
    struct stat deepest {};
    struct stat photo {};
    struct stat top {};

    // 25 parts of 200 characters, each with its slash, come to 5025 characters, more than Linux's
    // PATH_MAX of 4096. So the constructor goes down one level at a time and makes and measures
    // p.jpg through the last descriptor.
    Tree() {
        tree.File("top.jpg");
        deep = tree.DeepFolders("deep", std::string(200, 'n'), 25);
        const std::string part = deep.substr(deep.rfind('/') + 1);
        symlink(tree.Root().c_str(), tree.Path("up").c_str());
        UniqueFd folder(open(tree.Path("deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // The openat argument is evaluated before Reset is entered, so the parent's descriptor is
        // still open while its child is looked up.
        for (int level = 0; level < 25; ++level)
            folder.Reset(openat(folder.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        close(openat(folder.Get(), "p.jpg", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        fstat(folder.Get(), &deepest);
        fstatat(folder.Get(), "p.jpg", &photo, 0);
        stat(tree.Path("top.jpg").c_str(), &top);
    }
};

struct LocateCase {
    const char* name;
    std::function<std::string(const Tree&)> path;
    bool opensFolder;
    // A null here beside a set leadsTo, as in ShortPathWhole, means that the name must be the
    // whole path, unchanged.
    const char* located;  // the name it gives; null: refused
    int error;            // the refusal's errno
    // Empty for a refused path; the test then ends before it looks for a file.
    std::function<const struct stat&(const Tree&)> leadsTo;
};

// Doubles each slash but the leading one: "/a/b" becomes "/a//b". The search goes on two places
// further, past the pair; one place further it would find the slash just pushed along and never
// end.
std::string Doubled(std::string path) {
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 2))
        path.insert(at, "/");
    return path;
}

const LocateCase kCases[] = {{"ShortPathWhole",
                              [](const Tree& t) { return t.tree.Path("top.jpg"); }, false, nullptr,
                              0, [](const Tree& t) -> const struct stat& {return t.top;
}  // namespace
}  // namespace tolvane
, {"LongPathToAFile", [](const Tree& t) { return t.tree.Path(t.deep + "/p.jpg"); }, true, "p.jpg",
   0, [](const Tree& t) -> const struct stat& {return t.photo;
}
}
, {"LongPathEndingInASlash", [](const Tree& t) { return t.tree.Path(t.deep + "/"); }, true, ".", 0,
   [](const Tree& t) -> const struct stat& {return t.deepest;
}
}
, {"LongPathThroughALink", [](const Tree& t) { return t.tree.Path("up/up/" + t.deep + "/p.jpg"); },
   true, "p.jpg", 0, [](const Tree& t) -> const struct stat& {return t.photo;
}
}
, {"LongPathWithDoubledSlashes",
   [](const Tree& t) { return Doubled(t.tree.Path(t.deep + "/p.jpg")); }, true, "p.jpg", 0,
   [](const Tree& t) -> const struct stat& {return t.photo;
}
}
,
    {"LongPathWithAMissingFolder",
     [](const Tree& t) { return t.tree.Path("gone/" + t.deep + "/p.jpg"); },
     false,
     nullptr,
     ENOENT,
     nullptr},
    {"FolderNameLongerThanAPath",
     [](const Tree&) { return "/" + std::string(PATH_MAX + 8, 'n') + "/p.jpg"; },
     false,
     nullptr,
     ENAMETOOLONG,
     nullptr},
}
;

class LocateTable : public testing::TestWithParam<LocateCase> {};

TEST_P(LocateTable, FindsWhatTheWholePathNames) {
    const Tree tree;
    const LocateCase& c = GetParam();
    const std::string path = c.path(tree);
    const LocatedPath located = Locate(path);
    EXPECT_EQ(located.error, c.error) << ErrorText(located.error);
    EXPECT_EQ(located.folder.IsOpen(), c.opensFolder);
    if (!c.leadsTo) return;
    EXPECT_EQ(located.name, c.located ? std::string(c.located) : path);
    EXPECT_EQ(located.Folder() == AT_FDCWD, !c.opensFolder);
    struct stat st;
    // For a short path the folder is AT_FDCWD and the name is absolute, so the same call serves
    // both kinds of result.
    ASSERT_EQ(fstatat(located.Folder(), located.name.c_str(), &st, 0), 0) << ErrorText(errno);
    // An inode number is unique only within one device, so both numbers must match.
    EXPECT_EQ(st.st_ino, c.leadsTo(tree).st_ino);
    EXPECT_EQ(st.st_dev, c.leadsTo(tree).st_dev);
}

INSTANTIATE_TEST_SUITE_P(Paths, LocateTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane
