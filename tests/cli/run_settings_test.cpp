#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "process.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::RunProcess;
using test::TempTree;

const std::string kCli = TOLVANE_CLI_PATH;

// The numbers of modes 3 and 4 are 32-bit: -3 starts at 4294967293 and the
// sixth file gets 02. The next start number follows the last number used,
// past the wrap, in the dry run as in the real run.
TEST(CliNumbers, NextStartNumberFollowsTheWrap) {
    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "real run");
        TempTree tree;
        for (int i = 0; i < 6; ++i) tree.File("src/p" + std::to_string(i) + ".png");
        std::vector<std::string> args = {"--mode", "3", "--prefix", "P", "--start", "-3"};
        if (dryRun) args.push_back("--dry-run");
        args.push_back(tree.Path("src"));
        const auto result = RunProcess(kCli, args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("next start number: 3\n"), std::string::npos) << result.out;
        const std::set<std::string> renamed = {"src/P_4294967293.png", "src/P_4294967294.png",
                                               "src/P_4294967295.png", "src/P_00.png",
                                               "src/P_01.png",         "src/P_02.png"};
        if (!dryRun) {
            EXPECT_EQ(tree.Files(), renamed);
        }
    }
}

// A prefix is refused, before anything is touched, only in the modes that
// put it into the names: with a "/" and, since names beginning with "." are
// hidden and skipped by every later run, with a leading ".".
TEST(CliPrefix, RefusedOnlyWhereTheNamesWouldHoldIt) {
    struct Case {
        const char* mode;
        const char* prefix;
        const char* refusal;  // null: the run goes ahead
    };
    const Case cases[] = {
        {"1", "a/b", nullptr},
        {"1", ".x", nullptr},
        {"2", "a/b", "前缀不能包含“/”，请修改前缀！"},
        {"2", ".x", "前缀不能以“.”开头，请修改前缀！"},
        {"3", ".x", "前缀不能以“.”开头，请修改前缀！"},
        {"4", "..", "前缀不能以“.”开头，请修改前缀！"},
        {"3", "x.", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + ", prefix " + c.prefix);
        TempTree tree;
        tree.File("src/a.png");
        const auto result =
            RunProcess(kCli, {"--mode", c.mode, "--prefix", c.prefix, tree.Path("src")});
        if (c.refusal != nullptr) {
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.err, std::string("tolvane-cli: ") + c.refusal + "\n");
            EXPECT_EQ(tree.Files(), std::set<std::string>{"src/a.png"});
        } else {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(tree.Files().count("src/a.png"), 0u);
        }
    }
}

// A save folder of "/" is the root folder, in the dry run as in the real
// run (which is not made here: it would copy into "/").
TEST(CliSave, RootFolderServesTheDryRun) {
    if (access("/", W_OK | X_OK) != 0) GTEST_SKIP() << "this user cannot write into /";
    for (const char* save : {"/", "//"}) {
        SCOPED_TRACE(save);
        TempTree tree;
        const std::string photo = tree.File("src/a.png");
        const auto result = RunProcess(kCli, {"--dry-run", "--save", save, tree.Path("src")});
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string line = photo + "\t/20230815_14300500";
        EXPECT_EQ(result.out.rfind(line, 0), 0u) << result.out;
        EXPECT_EQ(tree.Files(), std::set<std::string>{"src/a.png"});
    }
}

}  // namespace
}  // namespace tolvane
