#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "process.h"
#include "support/temp_state_home.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::RunOnTerminal;
using test::RunProcess;
using test::TempTree;

const std::string kCli = TOLVANE_CLI_PATH;

// A source folder whose name holds a tab, a line feed and the escape
// sequence that turns a terminal's text red.
const std::string kOddFolder = "a\tb\nc\033[31m";
const std::string kOddShown = "a\\tb\\nc\\x1B[31m";

// On a terminal, every path the command line prints shows its control bytes
// escaped, as the --verbose listing does: the list of runs, the files an
// undo leaves alone, and the file a run fails at.
TEST(CliPathOutput, PathsOnATerminalAreEscaped) {
    struct Case {
        const char* name;
        // Prepares the tree below the odd folder and gives the arguments.
        std::function<std::vector<std::string>(const TempTree&)> prepare;
        std::string shown;  // relative to the tree's root, "%" for the odd folder
    };
    const auto run = [](const TempTree& tree) {
        return RunProcess(kCli, {"--mode", "3", "--prefix", "U", tree.Path(kOddFolder)}).status;
    };
    const Case cases[] = {
        {"ListRuns",
         [&](const TempTree& tree) {
             EXPECT_EQ(run(tree), 0);
             return std::vector<std::string>{"--list-runs"};
         },
         "\tmode 3\t%\t-\t1 files\n"},
        {"ListRunsCraftedStart",
         [](const TempTree& tree) {
             // A journal's start field is shown escaped too, whatever it holds.
             std::string source;
             for (const char c : tree.Path(kOddFolder)) {
                 char escaped[4];
                 std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                 source += static_cast<unsigned char>(c) <= 0x20 ? escaped : std::string(1, c);
             }
             const std::string runs = std::string(std::getenv("XDG_STATE_HOME")) + "/tolvane/runs";
             std::filesystem::create_directories(runs);
             std::ofstream(runs + "/20261215T173005Z.journal", std::ios::binary)
                 << "tolvane journal 3\nstarted\t\033[31mred\033]0;pwned\007\nmode\t3\nsource\t"
                 << source << "\nsave\t\nend\n";
             return std::vector<std::string>{"--list-runs"};
         },
         "\t\\x1B[31mred\\x1B]0;pwned\\x07\tmode 3\t%\t-\t0 files\n"},
        {"UndoLeavesAlone",
         [&](const TempTree& tree) {
             EXPECT_EQ(run(tree), 0);
             tree.File(kOddFolder + "/p.png", "a newcomer");
             return std::vector<std::string>{"--undo"};
         },
         "left alone: %/p.png: the old name is taken\n"},
        {"RunFails",
         [](const TempTree& tree) {
             return std::vector<std::string>{"--mode", "3", "--prefix", std::string(300, 'p'),
                                             tree.Path(kOddFolder)};
         },
         "\n%/p.png: File name too long\n"},
        {"FolderRefused",
         [](const TempTree& tree) {
             return std::vector<std::string>{"--save", tree.Path(kOddFolder + "/p.png"),
                                             tree.Path(kOddFolder)};
         },
         "save folder \"%/p.png\" is not a folder\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempStateHome home;
        TempTree tree;
        tree.File(kOddFolder + "/p.png");
        const std::vector<std::string> args = c.prepare(tree);
        std::string shown = c.shown;
        shown.replace(shown.find('%'), 1, tree.Root() + "/" + kOddShown);
        const auto result = RunOnTerminal(kCli, args);
        EXPECT_NE(result.out.find(shown), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("\033[31m"), std::string::npos) << result.out;
    }
}

// --list-runs --null gives each run's seven fields as they are, each
// followed by a zero byte: name, start, mode, source, save folder (empty:
// in place), number of files, the run it undoes (empty: none).
TEST(CliPathOutput, ListRunsWithNullGivesTheFieldsAsTheyAre) {
    const test::TempStateHome home;
    TempTree tree;
    tree.File(kOddFolder + "/p.png");
    tree.Folder("save");
    const std::string source = tree.Path(kOddFolder);
    ASSERT_EQ(RunProcess(kCli, {"--mode", "3", "--prefix", "U", source}).status, 0);
    ASSERT_EQ(RunProcess(kCli, {"--undo"}).status, 0);
    ASSERT_EQ(RunProcess(kCli, {"--mode", "2", "--save", tree.Path("save"), source}).status, 0);

    const auto result = RunProcess(kCli, {"--list-runs", "--null"});
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> fields;
    for (std::size_t start = 0, end; (end = result.out.find('\0', start)) != std::string::npos;
         start = end + 1)
        fields.push_back(result.out.substr(start, end - start));
    ASSERT_EQ(fields.size(), 21u) << result.out;
    EXPECT_EQ(result.out.back(), '\0');
    const std::string firstRun = fields[0];
    const std::vector<std::vector<std::string>> expected = {
        {firstRun, fields[1], "3", source, "", "1", ""},
        {fields[7], fields[8], "3", source, "", "1", firstRun},
        {fields[14], fields[15], "2", source, tree.Path("save"), "1", ""},
    };
    for (std::size_t run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const std::vector<std::string> got(fields.begin() + 7 * run, fields.begin() + 7 * run + 7);
        EXPECT_EQ(got, expected[run]);
        EXPECT_EQ(got[1].size(), std::string("2026-12-15T17:30:05Z").size()) << got[1];
    }
}

}  // namespace
}  // namespace tolvane
