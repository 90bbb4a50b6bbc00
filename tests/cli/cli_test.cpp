#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/cli_command.h"
#include "cli/option_table.h"
#include "process.h"
#include "run/formats/file_formats.h"
#include "run/texts/run_texts.h"
#include "support/temp_state_home.h"
#include "support/temp_tree.h"

extern char** environ;

namespace tolvane {
namespace {

using test::RunProcess;
using test::TempTree;

const std::string kCli = TOLVANE_CLI_PATH;
constexpr std::time_t kLater = TempTree::kDefaultTime + 3600;  // 15:30:05 local

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The "old<TAB>new" lines of --verbose and --dry-run.
std::vector<std::string> FileLines(const std::string& out) {
    std::vector<std::string> lines;
    for (const std::string& line : Lines(out))
        if (line.find('\t') != std::string::npos) lines.push_back(line);
    return lines;
}

// The new name of each file; in modes 3 and 4 "##" stands for the sequence
// number, which follows the order the files were collected in.
struct ModeCase {
    const char* mode;
    std::map<std::string, std::string> names;
};

class CliModes : public testing::TestWithParam<ModeCase> {};

TEST_P(CliModes, RenamesATreeByLastWriteTime) {
    TempTree tree;
    tree.File("src/a.jpg", "a");
    tree.File("src/sub/b.png", "b", kLater);
    tree.File("src/sub/c.MP4", "c");
    const auto result = RunProcess(kCli, {"--mode", GetParam().mode, "--prefix", "T", "--start",
                                          "5", "--video", "--verbose", tree.Path("src")});
    EXPECT_EQ(result.status, 0) << result.err;

    const std::vector<std::string> lines = FileLines(result.out);
    ASSERT_EQ(lines.size(), 3u);
    std::set<std::string> expected;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string old =
            lines[i].substr(tree.Root().size() + 1, lines[i].find('\t') - tree.Root().size() - 1);
        std::string name = GetParam().names.at(old);
        if (const auto at = name.find("##"); at != std::string::npos)
            name.replace(at, 2, "0" + std::to_string(5 + i));
        expected.insert(name);
        EXPECT_EQ(lines[i].substr(lines[i].find('\t') + 1), tree.Path(name));
    }
    EXPECT_EQ(tree.Files(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CliModes,
    testing::Values(ModeCase{"1",
                             {{"src/a.jpg", "src/20230815_143005001.jpg"},
                              {"src/sub/b.png", "src/sub/20230815_153005001.png"},
                              {"src/sub/c.MP4", "src/sub/VID_20230815_143005001.MP4"}}},
                    ModeCase{"2",
                             {{"src/a.jpg", "src/T_20230815_143005001.jpg"},
                              {"src/sub/b.png", "src/sub/T_20230815_153005001.png"},
                              {"src/sub/c.MP4", "src/sub/T_VID_20230815_143005001.MP4"}}},
                    ModeCase{"3",
                             {{"src/a.jpg", "src/T_##.jpg"},
                              {"src/sub/b.png", "src/sub/T_##.png"},
                              {"src/sub/c.MP4", "src/sub/T_VID_##.MP4"}}},
                    ModeCase{"4",
                             {{"src/a.jpg", "src/T_20230815_##.jpg"},
                              {"src/sub/b.png", "src/sub/T_20230815_##.png"},
                              {"src/sub/c.MP4", "src/sub/T_VID_20230815_##.MP4"}}}),
    [](const testing::TestParamInfo<ModeCase>& info) {
        return std::string("Mode") + info.param.mode;
    });

TEST(Cli, CopyModeFillsTheSaveFolderAndLeavesTheSourceAlone) {
    TempTree tree;
    tree.File("src/a/x.jpg", "x");
    tree.File("src/b/y.jpg", "y");
    tree.Folder("save");
    const auto result = RunProcess(kCli, {"--save", tree.Path("save"), tree.Path("src")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(tree.Files(),
              (std::set<std::string>{"src/a/x.jpg", "src/b/y.jpg", "save/20230815_143005001.jpg",
                                     "save/20230815_143005002.jpg"}));
    EXPECT_NE(result.out.find("共2个相片、图片或视频文件完成\"按拍摄时间\"方式重命名\n\n"
                              "详细重命名结果请查看目录:\"" +
                              tree.Path("save") + "\""),
              std::string::npos);
}

// The dry run must predict the real run exactly, collisions included: with
// names that exist already, and with names that earlier files of the same
// run take.
TEST(Cli, DryRunPrintsTheNamesTheRealRunThenGives) {
    for (const char* mode : {"1", "3"}) {
        TempTree tree;
        tree.File("src/20230815_143005001.jpg", "old");
        tree.File("src/T_02.jpg", "old");
        for (const char* name : {"src/a.jpg", "src/b.jpg", "src/c.png", "src/d/e.gif"})
            tree.File(name);
        const std::set<std::string> before = tree.Files();
        const std::vector<std::string> args = {"--mode", mode,        "--prefix",
                                               "T",      "--verbose", tree.Path("src")};
        std::vector<std::string> dryArgs = args;
        dryArgs.insert(dryArgs.begin(), "--dry-run");

        const auto dry = RunProcess(kCli, dryArgs);
        EXPECT_EQ(dry.status, 0) << dry.err;
        EXPECT_EQ(tree.Files(), before);
        const auto real = RunProcess(kCli, args);
        EXPECT_EQ(real.status, 0) << real.err;
        // The dry run's third column tells where each moment came from: none
        // of these files holds an EXIF date.
        std::vector<std::string> dryNames;
        for (const std::string& line : FileLines(dry.out)) {
            const std::size_t third = line.rfind('\t');
            EXPECT_EQ(line.substr(third + 1), "file") << line;
            dryNames.push_back(line.substr(0, third));
        }
        EXPECT_EQ(dryNames, FileLines(real.out));
        EXPECT_EQ(FileLines(real.out).size(), 6u);
        for (const std::string& line : FileLines(real.out))
            EXPECT_TRUE(std::filesystem::exists(line.substr(line.find('\t') + 1))) << line;
        EXPECT_EQ(tree.Files().size(), before.size());
    }
}

// The look-ahead changes how fast the moments are read, never a name: a tree
// big enough for threads gets the same names with none, one and many.
TEST(Cli, JobsGiveTheSameNames) {
    std::vector<std::string> firstLines;
    for (const char* jobs : {"0", "1", "7"}) {
        TempTree tree;
        for (int i = 0; i < 150; ++i)
            tree.File("src/" + std::to_string(i % 3) + "/p" + std::to_string(i) + ".jpg", "x",
                      TempTree::kDefaultTime + i % 4);
        const auto result =
            RunProcess(kCli, {"--jobs", jobs, "--verbose", "--mode", "1", tree.Path("src")});
        ASSERT_EQ(result.status, 0) << result.err;
        std::vector<std::string> lines;
        for (std::string line : FileLines(result.out)) {
            for (std::size_t at; (at = line.find(tree.Root())) != std::string::npos;)
                line.erase(at, tree.Root().size());
            lines.push_back(line);
        }
        ASSERT_EQ(lines.size(), 150u);
        if (firstLines.empty()) firstLines = lines;
        EXPECT_EQ(lines, firstLines) << "--jobs " << jobs;
    }
}

TEST(Cli, BadArgumentsTouchNothing) {
    TempTree tree;
    tree.File("src/a.jpg");
    const std::string src = tree.Path("src");
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus", src},
        {"-x", src},
        {},
        {tree.Path("missing")},
        {tree.Path("src/a.jpg")},
        {"--save", tree.Path("missing"), src},
        {"--mode", "0", src},
        {"--mode", "5", src},
        {"--mode", "two", src},
        {"--mode"},
        {"--mode", "2", "--prefix", "a/b", src},
        {src, src},
        {"--video=yes", src},
        {"--version=2", src},
        {"--jobs", "-1", src},
        {"--jobs", "257", src},
        {"--jobs", "four", src},
        {"--jobs=", src},
        {"--jobs"},
        {"--video-time", "exif", src},
        {"--video-time=", src},
        {"--video-time"},
        {"--keep-together=yes", src},
    };
    for (const auto& args : cases) {
        const auto result = RunProcess(kCli, args);
        EXPECT_EQ(result.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(result.err.find("tolvane-cli: "), std::string::npos);
        EXPECT_TRUE(result.out.empty());
        EXPECT_EQ(tree.Files(), (std::set<std::string>{"src/a.jpg"}));
    }
}

// Without --keep-together a Live Photo splits and its sidecars stay, which
// one line on standard error says; with it, picture, video and sidecars end
// under one stem, and the summary counts the sidecars that followed.
TEST(Cli, KeepTogetherNamesAGroupAsOne) {
    for (const bool together : {false, true}) {
        TempTree tree;
        tree.File("src/IMG_0001.JPG", "photo");
        tree.File("src/IMG_0001.MOV", "video", kLater);
        tree.File("src/IMG_0001.JPG.xmp", "darktable");
        tree.File("src/IMG_0001.AAE", "edit");
        std::vector<std::string> args = {"--video", tree.Path("src")};
        if (together) args.insert(args.begin(), "--keep-together");
        const auto result = RunProcess(kCli, args);
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string stem = "src/" + std::string("20230815_143005") + "001";
        if (together) {
            EXPECT_EQ(tree.Files(), (std::set<std::string>{stem + ".JPG", stem + ".MOV",
                                                           stem + ".JPG.xmp", stem + ".AAE"}));
            EXPECT_NE(result.out.find(FormatKeptTogether(2, 0)), std::string::npos) << result.out;
            EXPECT_EQ(result.err.find(FormatSidecarsLeftBehind(2)), std::string::npos);
        } else {
            EXPECT_EQ(tree.Files(),
                      (std::set<std::string>{
                          stem + ".JPG", "src/VID_" + std::string("20230815_153005") + "001.MOV",
                          "src/IMG_0001.JPG.xmp", "src/IMG_0001.AAE"}));
            EXPECT_NE(result.err.find(FormatSidecarsLeftBehind(2)), std::string::npos)
                << result.err;
        }
    }
}

// --null lists each file as "old\0new\0", so that any name survives a
// script; standard output then holds nothing else.
TEST(Cli, NullSeparatedListingForScripts) {
    TempTree tree;
    tree.File("src/a\tb\nc.png");
    const auto result = RunProcess(kCli, {"--null", tree.Path("src")});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string expected = tree.Path("src/a\tb\nc.png") + std::string(1, '\0') +
                                 tree.Path("src/20230815_143005001.png") + std::string(1, '\0');
    EXPECT_EQ(result.out, expected);
    EXPECT_NE(result.err.find("共1个"), std::string::npos);
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"src/20230815_143005001.png"}));
}

// The dry run refuses what the real run then refuses, with the same reason:
// a name too long for the file system, a folder that cannot be changed (for
// root, mode bits do not stop a rename, so both runs then succeed).
TEST(Cli, DryRunFailsWhereTheRealRunFails) {
    const bool root = geteuid() == 0;
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        const char* readOnly;  // a folder made read-only, or null
        int status;
        const char* reason;
    };
    const Case cases[] = {
        {"LongName",
         {"--mode", "2", "--prefix", std::string(250, 'x')},
         nullptr,
         1,
         "File name too long"},
        {"ReadOnlySource", {}, "src", root ? 0 : 1, "Permission denied"},
        // Without root, the save folder's check refuses both runs up front.
        {"ReadOnlySave", {"--save", "save"}, "save", root ? 0 : 2, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        tree.File("src/a.png");
        tree.Folder("save");
        std::vector<std::string> args;
        for (const std::string& arg : c.extra) args.push_back(arg == "save" ? tree.Path(arg) : arg);
        args.push_back(tree.Path("src"));
        if (c.readOnly != nullptr) chmod(tree.Path(c.readOnly).c_str(), 0555);
        std::vector<std::string> dryArgs = args;
        dryArgs.insert(dryArgs.begin(), "--dry-run");

        const auto dry = RunProcess(kCli, dryArgs);
        const auto real = RunProcess(kCli, args);
        if (c.readOnly != nullptr) chmod(tree.Path(c.readOnly).c_str(), 0755);
        EXPECT_EQ(dry.status, c.status) << dry.err;
        EXPECT_EQ(real.status, c.status) << real.err;
        if (c.status == 1) {
            const std::string line = tree.Path("src/a.png") + ": " + c.reason;
            EXPECT_NE(dry.err.find(line), std::string::npos) << dry.err;
            EXPECT_NE(real.err.find(line), std::string::npos) << real.err;
        }
    }
}

// Folders that cannot serve get their own reason, and nothing is touched:
// above all a save folder that is the source folder under another spelling,
// and an empty save folder, which would rename the originals in place.
TEST(Cli, FoldersThatCannotServeAreRefusedWithTheirReason) {
    TempTree tree;
    tree.File("src/a.jpg");
    tree.Folder("other");
    const std::string src = tree.Path("src");
    symlink(src.c_str(), tree.Path("link").c_str());
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{tree.Path("src/a.jpg")},
         "source folder \"" + tree.Path("src/a.jpg") + "\" is not a folder"},
        {{tree.Path("missing")}, "source folder \"" + tree.Path("missing") + "\" does not exist"},
        {{"--save", tree.Path("src/a.jpg"), src},
         "save folder \"" + tree.Path("src/a.jpg") + "\" is not a folder"},
        {{"--save", "", src}, "--save needs a folder name, not an empty text"},
        {{"--save=", src}, "--save needs a folder name, not an empty text"},
        {{"--save", src, src}, "save folder \"" + src + "\" is the source folder"},
        {{"--save", src + "/", src}, "save folder \"" + src + "/\" is the source folder"},
        {{"--save", src + "/.", src}, "save folder \"" + src + "/.\" is the source folder"},
        {{"--save", tree.Path("other/../src"), src}, "is the source folder"},
        {{"--save", tree.Path("link"), src}, "is the source folder"},
        {{"--save", src, tree.Path("link") + "/"}, "is the source folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto result = RunProcess(kCli, c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
        EXPECT_EQ(tree.Files(), (std::set<std::string>{"src/a.jpg"}));
    }
}

// The containers --help names for "--video-time media" are the ones a run
// collects: each is a video file by its extension.
TEST(Cli, HelpNamesOnlyContainersThatAreCollected) {
    const auto help = RunProcess(kCli, {"--help"});
    ASSERT_EQ(help.status, 0);
    const std::size_t open = help.out.find("container stores (");
    ASSERT_NE(open, std::string::npos) << help.out;
    const std::size_t close = help.out.find(')', open);
    std::istringstream names(help.out.substr(open + 18, close - open - 18));
    std::vector<std::string> containers;
    for (std::string name; names >> name;) {
        if (name.back() == ',') name.pop_back();
        containers.push_back(name);
        std::string extension = "clip.";
        for (const char c : name) extension += static_cast<char>(std::tolower(c));
        EXPECT_TRUE(IsVideoFile(extension))
            << name << " is named but " << extension << " is not collected";
    }
    EXPECT_GE(containers.size(), 8u);
}

// Every option of the table is in --help, at the start of its line.
TEST(Cli, HelpListsEveryOptionOfTheTable) {
    const std::string help = CliUsage();
    const auto commands = MakeCliCommands();
    for (const auto& command : commands) {
        std::vector<const CliOption*> options;
        if (command->Giver()) options.push_back(command->Giver());
        for (const CliOption& option : command->Options()) options.push_back(&option);
        for (const CliOption* option : options) {
            std::string head = "\n  " + std::string(option->name);
            if (!option->valueName.empty()) head += " " + std::string(option->valueName);
            EXPECT_NE(help.find(head), std::string::npos) << option->name;
            EXPECT_EQ(command->Option(option->name), option);
        }
    }
    EXPECT_EQ(RunProcess(kCli, {"--help"}).out, help);
}

TEST(Cli, ExitStatusTellsHowTheRunEnded) {
    TempTree tree;
    tree.File("empty/notes.txt");
    tree.File("src/a.jpg", "a");

    const auto nothing = RunProcess(kCli, {tree.Path("empty")});
    EXPECT_EQ(nothing.status, 3);
    // One message, without a summary of nothing beside it.
    EXPECT_EQ(nothing.err, "此目录没有找到支持的扩展名的相片或视频\n请确认目录是否正确！\n");
    EXPECT_EQ(nothing.out, "");

    const auto failed =
        RunProcess(kCli, {"--mode", "3", "--prefix", std::string(300, 'p'), tree.Path("src")});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("重命名过程出现异常，并中断！"), std::string::npos);
    EXPECT_NE(failed.err.find(tree.Path("src/a.jpg") + ": "), std::string::npos);
    EXPECT_NE(failed.out.find("共0个"), std::string::npos);
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"empty/notes.txt", "src/a.jpg"}));

    const auto help = RunProcess(kCli, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tolvane-cli"), std::string::npos);
}

// Folders it cannot read (here: the descriptor limit, part-way down a deep
// tree) do not stop the run; each is named on standard error with its
// reason, as are the links left out, and the exit status is 4.
TEST(Cli, UnreadableFoldersAndLinksAreReportedWithStatusFour) {
    TempTree tree;
    tree.File("src/a.jpg");
    tree.File("src/d/d/d/d/d/d/d/d/d/d/b.jpg");
    ASSERT_EQ(symlink("a.jpg", tree.Path("src/link.jpg").c_str()), 0);
    const auto result =
        RunProcess("/bin/sh", {"-c", "ulimit -n 9; exec \"$0\" \"$1\"", kCli, tree.Path("src")});
    EXPECT_EQ(result.status, 4) << result.err;
    EXPECT_NE(result.err.find("tolvane-cli: cannot read folder " + tree.Path("src/d/")),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(": Too many open files\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("有1个文件夹无法读取"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("跳过1个符号链接"), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("无法读取"), std::string::npos);
    EXPECT_TRUE(tree.Files().count("src/20230815_143005001.jpg"));
    EXPECT_TRUE(tree.Files().count("src/link.jpg"));

    const auto readable = RunProcess(kCli, {tree.Path("src")});
    EXPECT_EQ(readable.status, 0) << readable.err;
    EXPECT_EQ(readable.err.find("cannot read folder"), std::string::npos);
}

// --version answers with the version the project is built as, whatever else
// is given, and runs nothing.
TEST(Cli, VersionShowsTheProjectVersionAndTouchesNothing) {
    TempTree tree;
    tree.File("src/a.jpg");
    const std::string src = tree.Path("src");
    const std::vector<std::vector<std::string>> cases = {
        {"--version"},
        {"--version", src},
        {"--mode", "2", src, "--version"},
    };
    for (const auto& args : cases) {
        const auto result = RunProcess(kCli, args);
        EXPECT_EQ(result.status, 0) << args.size();
        EXPECT_EQ(result.out, "tolvane-cli " TOLVANE_VERSION "\n");
        EXPECT_TRUE(result.err.empty()) << result.err;
        EXPECT_EQ(tree.Files(), (std::set<std::string>{"src/a.jpg"}));
    }
}

// Starts the command line with its standard output on outFd and its
// standard error on errFd (-1: inherited), closing closeFd in the child.
pid_t Spawn(const std::vector<std::string>& args, int outFd, int errFd, int closeFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
    std::vector<char*> argv = {const_cast<char*>(kCli.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, kCli.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Ctrl+C, SIGTERM and SIGHUP stop the run after the file in progress, with
// the summary; so does a reader that closes the pipe of the listing, which
// must not kill the run mid-way. The listing goes through a pipe that this
// test reads slowly, so the run cannot finish before the stop arrives.
TEST(Cli, StopsAfterTheFileInProgress) {
    struct Case {
        const char* name;
        int signal;  // 0: the reader closes the pipe instead
        int status;
    };
    const Case cases[] = {
        {"Interrupt", SIGINT, 130},
        {"Terminate", SIGTERM, 143},
        {"HangUp", SIGHUP, 129},
        {"ClosedPipe", 0, 141},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        constexpr int kFiles = 3000;
        for (int i = 0; i < kFiles; ++i) tree.File("src/p" + std::to_string(i) + ".png");

        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t pid =
            Spawn({"--mode=3", "--verbose", tree.Path("src")}, pipeFds[1], -1, pipeFds[0]);
        ASSERT_GT(pid, 0);
        close(pipeFds[1]);

        std::string out;
        char ch = 0;
        while (read(pipeFds[0], &ch, 1) == 1 && ch != '\n') out += ch;
        out += ch;
        if (c.signal != 0) {
            kill(pid, c.signal);
            char buffer[4096];
            for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
                out.append(buffer, n);
        }
        close(pipeFds[0]);
        int status = 0;
        waitpid(pid, &status, 0);

        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const auto files = tree.Files();
        EXPECT_EQ(files.size(), static_cast<std::size_t>(kFiles));
        std::size_t renamed = 0;
        for (const std::string& f : files) renamed += f.rfind("src/_", 0) == 0;
        EXPECT_GE(renamed, 1u);
        EXPECT_LT(renamed, static_cast<std::size_t>(kFiles));
        if (c.signal != 0) {
            const auto done = FileLines(out);
            EXPECT_EQ(renamed, done.size());
            EXPECT_NE(out.find("共" + std::to_string(done.size()) + "个"), std::string::npos);
        }
    }
}

// A photo that cannot be opened for reading is named by its last-write time
// as before, and standard error says so, one line for each such file. Root
// reads every file, so as root the run is made by the user nobody.
TEST(Cli, UnreadablePhotoIsNamedByItsTimeAndSaidSo) {
    constexpr uid_t kNobody = 65534;
    const bool root = geteuid() == 0;
    TempTree tree;
    const std::string unreadable = tree.File("src/a.jpg");
    tree.File("src/b.jpg", "x", kLater);
    ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
    // The build folder may sit where nobody cannot go: nobody runs a copy.
    std::string program = kCli;
    if (root) {
        ASSERT_EQ(chmod(tree.Root().c_str(), 0755), 0);
        ASSERT_EQ(chmod(tree.Path("src").c_str(), 0777), 0);
        program = tree.Path("tolvane-cli");
        std::filesystem::copy_file(kCli, program);
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    }
    const auto result = RunProcess(program, {"--mode", "1", tree.Path("src")},
                                   root ? std::optional<uid_t>(kNobody) : std::nullopt);
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> said;
    for (const std::string& line : Lines(result.err))
        if (line.find("无法读取") != std::string::npos) said.push_back(line);
    EXPECT_EQ(said, std::vector<std::string>{"tolvane-cli: " + unreadable +
                                             ": 无法读取，按修改时间命名（Permission denied）"});
    std::set<std::string> photos;
    for (const std::string& file : tree.Files())
        if (file.rfind("src/", 0) == 0) photos.insert(file);
    EXPECT_EQ(photos,
              (std::set<std::string>{"src/20230815_143005001.jpg", "src/20230815_153005001.jpg"}));
}

// Reads from fd until its end or the deadline; false when the deadline came.
bool ReadUntilEnd(int fd, std::string& text, std::chrono::steady_clock::time_point deadline) {
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) == 0) return false;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return true;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Files swapped for FIFOs while the run goes on, past the heads read ahead:
// the run does not wait for a writer, and Ctrl+C then stops it after the
// file in progress with the summary and exit status 130. The listing goes
// through a pipe that this test reads slowly, so the run is held where the
// test wants it.
TEST(Cli, FilesSwappedForFifosDoNotHoldTheRun) {
    TempTree tree;
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i) tree.File("src/p" + std::to_string(i) + ".jpg");
    std::FILE* err = std::tmpfile();
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid =
        Spawn({"--mode=3", "--verbose", tree.Path("src")}, pipeFds[1], fileno(err), pipeFds[0]);
    ASSERT_GT(pid, 0);
    close(pipeFds[1]);

    // The first line: the collection is over and the run is held by the
    // full pipe. Every file it has not renamed yet becomes a FIFO.
    std::string out;
    char ch = 0;
    while (read(pipeFds[0], &ch, 1) == 1 && ch != '\n') out += ch;
    out += ch;
    std::vector<std::string> fifos;
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = tree.Path("src/p" + std::to_string(i) + ".jpg");
        if (access(path.c_str(), F_OK) != 0) continue;
        const std::string fifo = tree.Path("src/.fifo");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        ASSERT_EQ(rename(fifo.c_str(), path.c_str()), 0);
        fifos.push_back(path);
    }
    // The run goes on into files whose heads were not read yet.
    char buffer[32 * 1024];
    for (std::size_t got = 0; got < sizeof buffer;) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer - got);
        ASSERT_GT(n, 0);
        out.append(buffer, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
    }
    kill(pid, SIGINT);
    const bool ended =
        ReadUntilEnd(pipeFds[0], out, std::chrono::steady_clock::now() + std::chrono::seconds(20));
    EXPECT_TRUE(ended) << "the run waits for a writer of a FIFO";
    if (!ended) {
        kill(pid, SIGKILL);
        for (const std::string& path : fifos) {
            const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) close(fd);
        }
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string errText;
    std::rewind(err);
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, err)) > 0;)
        errText.append(buffer, n);
    std::fclose(err);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130) << errText;
    const std::size_t done = FileLines(out).size();
    EXPECT_LT(done, static_cast<std::size_t>(kFiles));
    EXPECT_NE(out.find("共" + std::to_string(done) + "个"), std::string::npos);
    EXPECT_EQ(errText.find("Interrupted system call"), std::string::npos) << errText;
}

// A listing that cannot be written is reported, and the exit status says
// so, though the files themselves were all renamed.
TEST(Cli, FailedWriteToStandardOutputIsReported) {
    TempTree tree;
    for (const char* name : {"src/a.png", "src/b.png", "src/c.png"}) tree.File(name);
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    const pid_t pid = Spawn({"--verbose", tree.Path("src")}, full, errPipe[1], errPipe[0]);
    ASSERT_GT(pid, 0);
    close(full);
    close(errPipe[1]);
    std::string err;
    char buffer[4096];
    for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;) err.append(buffer, n);
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(err.find("tolvane-cli: cannot write to standard output: No space left on device"),
              std::string::npos)
        << err;
    EXPECT_EQ(tree.Files(),
              (std::set<std::string>{"src/20230815_143005001.png", "src/20230815_143005002.png",
                                     "src/20230815_143005003.png"}));
}

// A run, its undo and the undo of the undo, as a script sees them.
TEST(CliUndo, RevertsTheLastRunAndListsTheRuns) {
    const test::TempStateHome home;
    TempTree tree;
    tree.File("src/a.png", "a");
    tree.File("src/sub/b.png", "b", kLater);
    const std::set<std::string> before = tree.Files();
    ASSERT_EQ(RunProcess(kCli, {"--mode", "3", "--prefix", "U", tree.Path("src")}).status, 0);
    const std::set<std::string> renamed = {"src/U_01.png", "src/sub/U_02.png"};
    ASSERT_EQ(tree.Files(), renamed);

    auto result = RunProcess(kCli, {"--undo"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(tree.Files(), before);
    EXPECT_EQ(TempTree::Read(tree.Path("src/sub/b.png")), "b");
    EXPECT_NE(result.out.find("2 of 2 files reverted"), std::string::npos) << result.out;
    // The start number the run began with, for the next run.
    EXPECT_NE(result.out.find("\nnext start number: 1\n"), std::string::npos) << result.out;

    result = RunProcess(kCli, {"--list-runs"});
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> runs = Lines(result.out);
    ASSERT_EQ(runs.size(), 2u);
    const std::string source = tree.Path("src");
    EXPECT_NE(runs[0].find("\tmode 3\t" + source + "\t-\t2 files"), std::string::npos) << runs[0];
    const std::string firstName = runs[0].substr(0, runs[0].find('\t'));
    EXPECT_NE(runs[1].find("\t2 files\tundo of " + firstName), std::string::npos) << runs[1];

    // The undo undone: the run's names again.
    EXPECT_EQ(RunProcess(kCli, {"--undo"}).status, 0);
    EXPECT_EQ(tree.Files(), renamed);
    // A run named by its journal.
    EXPECT_EQ(RunProcess(kCli, {"--undo", firstName}).status, 0);
    EXPECT_EQ(tree.Files(), before);
}

TEST(CliUndo, FilesLeftAloneAreListedWithStatusOne) {
    const test::TempStateHome home;
    TempTree tree;
    tree.File("src/a.png", "a");
    tree.File("src/b.png", "b", kLater);
    ASSERT_EQ(RunProcess(kCli, {"--mode", "3", "--prefix", "U", tree.Path("src")}).status, 0);
    tree.File("src/a.png", "a newcomer");

    const auto result = RunProcess(kCli, {"--undo"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Lines(result.err), std::vector<std::string>{"left alone: " + tree.Path("src/a.png") +
                                                          ": the old name is taken"});
    EXPECT_EQ(TempTree::Read(tree.Path("src/a.png")), "a newcomer");
    EXPECT_EQ(TempTree::Read(tree.Path("src/U_01.png")), "a");
    EXPECT_EQ(TempTree::Read(tree.Path("src/b.png")), "b");
}

TEST(CliUndo, BadInputTouchesNothing) {
    const test::TempStateHome home;
    TempTree tree;
    tree.File("src/a.png");
    EXPECT_EQ(RunProcess(kCli, {"--undo"}).status, 2);  // no run yet
    ASSERT_EQ(RunProcess(kCli, {"--mode", "3", "--prefix", "U", tree.Path("src")}).status, 0);
    const std::vector<std::vector<std::string>> badCalls = {
        {"--undo", "no-such-run.journal"},
        {"--undo", tree.Path("src/U_01.png")},  // not a journal
        {"--undo", "a", "b"},
        {"--undo", "--list-runs"},
        {"--list-runs", tree.Path("src")},
    };
    for (const auto& args : badCalls) {
        const auto result = RunProcess(kCli, args);
        EXPECT_EQ(result.status, 2) << args[1];
        EXPECT_FALSE(result.err.empty()) << args[1];
    }
    EXPECT_EQ(tree.Files(), std::set<std::string>{"src/U_01.png"});
}

// An undo that did not finish (here its journal lost its end, as a kill
// leaves it) is finished by the next --undo, which reverts the run again
// instead of undoing the undo; an empty journal is passed over, and said.
TEST(CliUndo, PlainUndoFinishesAnUndoThatDidNotFinish) {
    const test::TempStateHome home;
    TempTree tree;
    tree.File("src/a.png", "a");
    tree.File("src/b.png", "b", kLater);
    const std::set<std::string> before = tree.Files();
    ASSERT_EQ(RunProcess(kCli, {"--mode", "3", "--prefix", "U", tree.Path("src")}).status, 0);
    ASSERT_EQ(RunProcess(kCli, {"--undo"}).status, 0);
    ASSERT_EQ(tree.Files(), before);
    const std::vector<std::string> runs = Lines(RunProcess(kCli, {"--list-runs"}).out);
    ASSERT_EQ(runs.size(), 2u);
    const std::string runName = runs[0].substr(0, runs[0].find('\t'));
    const std::string undoName = runs[1].substr(0, runs[1].find('\t'));
    const std::string undoPath = home.RunsFolder() + "/" + undoName;
    std::string text = TempTree::Read(undoPath);
    ASSERT_TRUE(text.ends_with("end\n"));
    text.resize(text.size() - 4);
    std::ofstream(undoPath, std::ios::binary | std::ios::trunc) << text;
    const std::string empty = home.RunsFolder() + "/29991231T235959Z.journal";
    std::ofstream(empty, std::ios::binary);

    const auto result = RunProcess(kCli, {"--undo"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(tree.Files(), before);
    EXPECT_NE(result.out.find("0 of 0 files reverted, 2 needed nothing (" + runName + ")"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.err.find("tolvane-cli: " + empty + ": an empty journal"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("tolvane-cli: the undo " + undoName + " did not finish; undoing " +
                              runName + " again finishes it\n"),
              std::string::npos)
        << result.err;

    // The list passes over the empty journal too, and says so. (The last
    // undo had nothing to do, and kept no journal.)
    const auto listed = RunProcess(kCli, {"--list-runs"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(Lines(listed.out).size(), 2u) << listed.out;
    EXPECT_NE(listed.err.find(empty + ": an empty journal"), std::string::npos) << listed.err;
}

// A run whose journal shows it died in the middle of a group (one file of
// the pair renamed, the other not) has the group taken back before the next
// run begins, which then names the pair as one and says so.
TEST(CliUndo, GroupLeftHalfDoneIsTakenBackFirst) {
    const test::TempStateHome home;
    TempTree tree;
    tree.File("src/P_01.JPG", "picture");  // renamed from IMG_1.JPG by the dead run
    tree.File("src/IMG_1.MOV", "video");
    const auto identity = [&tree](const std::string& relative) {
        struct stat st {};
        lstat(tree.Path(relative).c_str(), &st);
        char time[48];
        std::snprintf(time, sizeof time, "%lld.%09ld", static_cast<long long>(st.st_mtim.tv_sec),
                      st.st_mtim.tv_nsec);
        return std::to_string(st.st_dev) + '\t' + std::to_string(st.st_ino) + '\t' +
               std::to_string(st.st_size) + '\t' + time;
    };
    const std::string journal =
        "tolvane journal 3\nstarted\t2026-12-15T17:30:05Z\nmode\t3\nsource\t" + tree.Path("src") +
        "\nsave\t\nstart\t1\ngroup\t2\nrename\tIMG_1.JPG\tP_01.JPG\t" + identity("src/P_01.JPG") +
        "\nrename\tIMG_1.MOV\tP_01.MOV\t" + identity("src/IMG_1.MOV") + '\n';
    std::filesystem::create_directories(home.RunsFolder());
    std::ofstream(home.RunsFolder() + "/20261215T173005Z.journal", std::ios::binary) << journal;

    const auto result =
        RunProcess(kCli, {"--keep-together", "--mode", "3", "--prefix", "Q", tree.Path("src")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("tolvane-cli: 1 group of files named as one, left half done by a "
                              "run that did not come to its end, taken back first\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"src/Q_01.JPG", "src/Q_01.MOV"}));
    EXPECT_EQ(TempTree::Read(tree.Path("src/Q_01.JPG")), "picture");
}

// Each command takes only its own options: one given to a command it does
// not apply to is refused, and the command does nothing.
TEST(CliUndo, OptionsOfAnotherCommandAreRefused) {
    const test::TempStateHome home;
    TempTree tree;
    tree.File("src/a.png");
    ASSERT_EQ(RunProcess(kCli, {"--mode", "3", "--prefix", "U", tree.Path("src")}).status, 0);
    struct Refused {
        std::vector<std::string> args;
        const char* said;
    };
    const Refused cases[] = {
        {{"--undo", "--mode", "3"}, "option --mode does not apply to --undo"},
        {{"--mode=3", "--undo"}, "option --mode does not apply to --undo"},
        {{"--undo", "--verbose"}, "option --verbose does not apply to --undo"},
        {{"--undo", "--null"}, "option --null does not apply to --undo"},
        {{"--keep-together", "--undo"}, "option --keep-together does not apply to --undo"},
        {{"--list-runs", "--dry-run"}, "option --dry-run does not apply to --list-runs"},
        {{"--list-runs", "--save", tree.Path("src")},
         "option --save does not apply to --list-runs"},
    };
    for (const Refused& c : cases) {
        const auto result = RunProcess(kCli, c.args);
        EXPECT_EQ(result.status, 2) << c.said;
        EXPECT_NE(result.err.find(std::string("tolvane-cli: ") + c.said + "\n"), std::string::npos)
            << result.err;
        EXPECT_TRUE(result.out.empty()) << c.said;
        EXPECT_EQ(tree.Files(), std::set<std::string>{"src/U_01.png"}) << c.said;
    }
}

// --undo --dry-run prints what the undo would do, the names it would give
// back and the copies it would remove, and what it would leave alone, and
// changes nothing; the undo then does just that.
TEST(CliUndo, DryRunSaysWhatTheUndoWouldDoAndChangesNothing) {
    for (const bool copy : {false, true}) {
        const test::TempStateHome home;
        TempTree tree;
        tree.File("src/a.png", "a");
        tree.File("src/b.png", "b", kLater);
        tree.File("src/c.png", "c", kLater + 60);
        tree.Folder("save");
        std::vector<std::string> args = {"--verbose", tree.Path("src")};
        if (copy) args.insert(args.begin(), {"--save", tree.Path("save")});
        const auto run = RunProcess(kCli, args);
        ASSERT_EQ(run.status, 0);
        std::map<std::string, std::string> newName;
        for (const std::string& line : FileLines(run.out))
            newName[line.substr(0, line.find('\t'))] = line.substr(line.find('\t') + 1);
        ASSERT_EQ(newName.size(), 3u);
        const std::string a = tree.Path("src/a.png");
        const std::string b = tree.Path("src/b.png");
        const std::string c = tree.Path("src/c.png");
        // The undo cannot take back the third file: a copy changed since, or
        // a file under the old name.
        if (copy)
            std::ofstream(newName[c], std::ios::app) << " edited";
        else
            tree.File("src/c.png", "newcomer");
        const std::set<std::string> before = tree.Files();

        const auto dry = RunProcess(kCli, {"--undo", "--dry-run"});
        EXPECT_EQ(dry.status, 1) << copy << dry.err;
        const std::vector<std::string> lines = FileLines(dry.out);
        const std::set<std::string> expected =
            copy ? std::set<std::string>{newName[a] + "\t-", newName[b] + "\t-"}
                 : std::set<std::string>{newName[a] + '\t' + a, newName[b] + '\t' + b};
        EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected) << copy;
        EXPECT_EQ(lines.size(), 2u);
        EXPECT_NE(dry.out.find("2 of 3 files would be reverted"), std::string::npos) << dry.out;
        const std::string left = copy ? "left alone: " + newName[c] + ": changed since the run\n"
                                      : "left alone: " + c + ": the old name is taken\n";
        EXPECT_NE(dry.err.find(left), std::string::npos) << dry.err;
        EXPECT_NE(dry.err.find("dry run: nothing was changed\n"), std::string::npos) << dry.err;
        EXPECT_EQ(tree.Files(), before) << copy;
        EXPECT_EQ(Lines(RunProcess(kCli, {"--list-runs"}).out).size(), 1u) << "no journal kept";

        const auto undo = RunProcess(kCli, {"--undo"});
        EXPECT_EQ(undo.status, 1) << copy;
        EXPECT_NE(undo.out.find("2 of 3 files reverted"), std::string::npos) << undo.out;
        EXPECT_NE(undo.err.find(left), std::string::npos) << undo.err;
    }
}

// Without a folder for the journals (neither XDG_STATE_HOME nor HOME),
// --undo says so, and what is missing, instead of naming an empty folder.
TEST(CliUndo, NoStateFolderIsSaid) {
    const test::TempStateHome home;
    unsetenv("XDG_STATE_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    unsetenv("HOME");
    const auto undo = RunProcess(kCli, {"--undo"});
    const auto listed = RunProcess(kCli, {"--list-runs"});
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(undo.status, 2);
    EXPECT_EQ(undo.err, "tolvane-cli: no runs are kept: neither XDG_STATE_HOME nor HOME is set\n");
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.err, undo.err);
    EXPECT_EQ(listed.out, "");
}

// A journal that cannot be written is said once on standard error; the run
// goes on and ends as it would have.
TEST(CliUndo, RunWithoutJournalGoesOn) {
    TempTree tree;
    tree.File("src/a.png");
    tree.File("src/b.png");
    const test::TempStateHome home;
    setenv("XDG_STATE_HOME", tree.File("state").c_str(), 1);
    const auto result = RunProcess(kCli, {"--mode", "3", "--prefix", "U", tree.Path("src")});
    EXPECT_EQ(result.status, 0);
    const std::string said = "无法写入重命名记录";
    const std::size_t first = result.err.find(said);
    EXPECT_NE(first, std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(said, first + 1), std::string::npos) << result.err;
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"src/U_01.png", "src/U_02.png", "state"}));
}

}  // namespace
}  // namespace tolvane
