#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <set>
#include <sstream>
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

// The start number is read as the window reads it: full-width digits are
// digits; a text without any digit is refused before anything is touched.
TEST(CliNumbers, StartReadsFullWidthDigitsAndRefusesNone) {
    struct Case {
        const char* start;
        const char* named;  // null: refused
    };
    const Case cases[] = {
        {"１２", "src/P_12.png"},
        {"＋０７", "src/P_07.png"},
        {"abc", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        TempTree tree;
        tree.File("src/a.png");
        const auto result = RunProcess(
            kCli, {"--mode", "3", "--prefix", "P", "--start", c.start, tree.Path("src")});
        if (c.named == nullptr) {
            EXPECT_EQ(result.status, 2);
            EXPECT_NE(result.err.find("--start"), std::string::npos) << result.err;
            EXPECT_EQ(tree.Files(), std::set<std::string>{"src/a.png"});
        } else {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(tree.Files(), std::set<std::string>{c.named});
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

// A NAS's thumbnails and a recycle bin are no photos of the user's: they
// are skipped, and standard error says how many folders were (standard
// output stays the listing's); --all-folders walks them as before.
TEST(CliFolders, SystemFoldersAreSkippedAndSaidUnlessAllFolders) {
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "--all-folders" : "default");
        TempTree tree;
        tree.File("src/IMG_0001.JPG");
        tree.File("src/@eaDir/IMG_0001.JPG/SYNOPHOTO_THUMB_XL.jpg");
        tree.File("src/#recycle/old.jpg");
        std::vector<std::string> args = {"--mode", "3", "--prefix", "P", "--verbose"};
        if (all) args.push_back("--all-folders");
        args.push_back(tree.Path("src"));
        const auto result = RunProcess(kCli, args);
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string said = "跳过2个系统文件夹（缩略图、回收站等）\n";
        if (all) {
            // Each of the three files got a name of its own.
            EXPECT_EQ(tree.Files().size(), 3u);
            for (const char* old :
                 {"src/IMG_0001.JPG", "src/@eaDir/IMG_0001.JPG/SYNOPHOTO_THUMB_XL.jpg",
                  "src/#recycle/old.jpg"})
                EXPECT_EQ(tree.Files().count(old), 0u) << old;
            EXPECT_EQ(result.err.find("系统文件夹"), std::string::npos) << result.err;
        } else {
            EXPECT_EQ(tree.Files(),
                      (std::set<std::string>{"src/P_01.JPG",
                                             "src/@eaDir/IMG_0001.JPG/SYNOPHOTO_THUMB_XL.jpg",
                                             "src/#recycle/old.jpg"}));
            EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
            EXPECT_EQ(result.out.find("系统文件夹"), std::string::npos) << result.out;
        }
    }
}

// Two photos of one second whose names differ in letter case only get
// names that differ in more than case, which stay two files on a file
// system that ignores case; the dry run gives the real run's names.
TEST(CliNames, NamesThatDifferOnlyInLetterCaseAreNotGiven) {
    TempTree tree;
    tree.File("src/A.JPG");
    tree.File("src/b.jpg");
    const auto dry = RunProcess(kCli, {"--dry-run", "--verbose", tree.Path("src")});
    ASSERT_EQ(dry.status, 0) << dry.err;
    const auto real = RunProcess(kCli, {"--verbose", tree.Path("src")});
    ASSERT_EQ(real.status, 0) << real.err;
    std::set<std::string> folded;
    for (std::string name : tree.Files()) {
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        folded.insert(name);
    }
    EXPECT_EQ(folded,
              (std::set<std::string>{"src/20230815_143005001.jpg", "src/20230815_143005002.jpg"}));
    std::set<std::string> dryLines;
    std::set<std::string> realLines;
    std::istringstream dryOut(dry.out);
    std::istringstream realOut(real.out);
    for (std::string line; std::getline(dryOut, line);)
        if (line.find('\t') != std::string::npos) dryLines.insert(line.substr(0, line.rfind('\t')));
    for (std::string line; std::getline(realOut, line);)
        if (line.find('\t') != std::string::npos) realLines.insert(line);
    EXPECT_EQ(dryLines, realLines);
}

}  // namespace
}  // namespace tolvane
