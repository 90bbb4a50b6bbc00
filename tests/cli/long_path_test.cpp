/*
 * Checks that the command line handles a photo whose full path is longer than PATH_MAX. Such a
 * path cannot be passed to one open call, so the test itself walks down folder by folder with
 * openat, both to create the photo and to list the results. A dry run, a real run and an undo
 * follow in that order, each compared with the same expected line or folder contents. The whole
 * sequence runs once renaming in place and once copying to a save folder.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <set>
#include <sstream>

#include "platform/unique_fd.h"
#include "process.h"
#include "run/dated_photo.h"
#include "support/temp_state_home.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::RunProcess;
using test::TempTree;

const std::string kCli = TOLVANE_CLI_PATH;

// The names in the folder relative below the tree, reached one folder at a
// time: its whole path is too long to open.
std::set<std::string> NamesIn(const TempTree& tree, const std::string& relative) {
    UniqueFd folder(open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::istringstream parts(relative);
    // The openat argument is evaluated before Reset is entered, so the parent's descriptor is
    // still there to resolve the next name against.
    for (std::string part; std::getline(parts, part, '/');)
        folder.Reset(openat(folder.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::set<std::string> names;
    // The directory stream takes over the descriptor, hence Release; closedir then closes both.
    DIR* dir = fdopendir(folder.Release());
    // A folder that cannot be opened gives the same empty set as an empty folder.
    if (!dir) return names;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.insert(entry->d_name);
    closedir(dir);
    return names;
}

// The "old<TAB>new" lines of --verbose, and of --dry-run less its third column.
std::vector<std::string> FileLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        // For "a<TAB>b<TAB>exif" this keeps "a<TAB>b"; with no second tab, find gives npos and the
        // whole line stays.
        lines.push_back(line.substr(0, line.find('\t', tab + 1)));
    }
    return lines;
}

// A photo deeper than a path may be long is read for its EXIF date, named
// (in place or as a copy) as the dry run said, and its undo brings the old
// state back.
class CliLongPath : public testing::TestWithParam<bool> {};

TEST_P(CliLongPath, PhotoBelowThePathLimitIsNamedByItsDateAndUndone) {
    const bool copying = GetParam();
    // Must outlive all three runs, as --undo finds the run through the state kept between them.
    const test::TempStateHome home;
    TempTree tree;
    // Each name of 200 bytes fits the usual 255-byte limit, while 25 of them with separators make
    // 5025 bytes, above Linux's PATH_MAX of 4096.
    const std::string deep = tree.DeepFolders("src", std::string(200, 'n'), 25);
    ASSERT_GT(tree.Path(deep).size(), static_cast<std::size_t>(PATH_MAX));
    {
        UniqueFd folder(open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        std::istringstream parts(deep);
        for (std::string part; std::getline(parts, part, '/');)
            folder.Reset(openat(folder.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const std::string photo = test::PhotoTaken("2021:06:07 08:09:10");
        const UniqueFd file(
            openat(folder.Get(), "p.jpg", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        ASSERT_TRUE(file.IsOpen());
        ASSERT_EQ(write(file.Get(), photo.data(), photo.size()),
                  static_cast<ssize_t>(photo.size()));
    }
    // The EXIF date 2021:06:07 08:09:10 without its colons, then 001.
    const std::string named = "20210607_080910001.jpg";
    std::vector<std::string> args = {"--verbose"};
    if (copying) args.insert(args.end(), {"--save", tree.Folder("save")});
    args.push_back(tree.Path("src"));
    std::vector<std::string> dryArgs = args;
    dryArgs.insert(dryArgs.begin(), "--dry-run");
    const std::string expected = tree.Path(deep + "/p.jpg") + '\t' +
                                 (copying ? tree.Path("save/") : tree.Path(deep + "/")) + named;

    const auto dry = RunProcess(kCli, dryArgs);
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(FileLines(dry.out), std::vector<std::string>{expected});
    // The dry run must leave the photo under its old name.
    EXPECT_EQ(NamesIn(tree, deep), std::set<std::string>{"p.jpg"});

    const auto real = RunProcess(kCli, args);
    EXPECT_EQ(real.status, 0) << real.err;
    EXPECT_EQ(FileLines(real.out), std::vector<std::string>{expected});
    if (copying) {
        EXPECT_EQ(NamesIn(tree, deep), std::set<std::string>{"p.jpg"});
        EXPECT_EQ(NamesIn(tree, "save"), std::set<std::string>{named});
    } else {
        EXPECT_EQ(NamesIn(tree, deep), std::set<std::string>{named});
    }

    const auto undo = RunProcess(kCli, {"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    EXPECT_EQ(NamesIn(tree, deep), std::set<std::string>{"p.jpg"});
    if (copying) {
        EXPECT_EQ(NamesIn(tree, "save"), std::set<std::string>{});
    }
}

// Bool() supplies false and true, shown as InPlace and Copying in the test names.
INSTANTIATE_TEST_SUITE_P(Modes, CliLongPath, testing::Bool(),
                         [](const auto& info) { return info.param ? "Copying" : "InPlace"; });

}  // namespace
}  // namespace tolvane
