#include "run/moment/moment_lookahead.h"
#include "moment_text_of.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "recording_host.h"
#include "run/rename_run.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::RecordingHost;
using test::TempTree;

// Files whose moments differ from one to the next, and a missing one.
void MakeFiles(TempTree& tree, int count) {
    for (int i = 0; i < count; ++i)
        tree.File("src/p" + std::to_string(i) + ".png", "x", TempTree::kDefaultTime + i);
}

TEST(MomentLookahead, EveryFileGetsItsOwnMomentWhateverThePool) {
    TempTree tree;
    MakeFiles(tree, 300);
    CFileList list;
    list.Collect(tree.Path("src"), "", false);
    std::filesystem::remove(list.GetAt(17));
    struct PoolCase {
        ReadingJobs jobs;
        std::size_t window;
    };
    for (const PoolCase c :
         {PoolCase{ReadingJobs(0), 1}, PoolCase{ReadingJobs(1), 1}, PoolCase{ReadingJobs(3), 8},
          PoolCase{ReadingJobs(16), 1024}, PoolCase{{1, 4}, 1}, PoolCase{{2, 16}, 64}}) {
        MomentLookahead moments(list, MomentRules(VideoTime::File), c.jobs, c.window);
        for (std::size_t i = 0; i < list.GetSize(); ++i) {
            const ShotMoment expected = ShotMomentOf(list.GetAt(i), MomentRules(VideoTime::File));
            const ShotMoment taken = moments.Take(i);
            ASSERT_EQ(test::TextOf(taken), test::TextOf(expected))
                << c.jobs.first << " jobs, file " << i;
            ASSERT_EQ(taken.error, expected.error) << c.jobs.first << " jobs, file " << i;
        }
        EXPECT_GE(moments.Threads(), c.jobs.first);
        EXPECT_LE(moments.Threads(), c.jobs.most);
    }
}

// A system that gives the run no thread (here: a limit of no processes for
// the user the child runs as) leaves each file to Take, which reads it
// itself; nothing ends the process.
TEST(MomentLookahead, SystemWithoutThreadsLeavesTheReadingToTake) {
    TempTree tree;
    MakeFiles(tree, 100);
    ASSERT_EQ(chmod(tree.Root().c_str(), 0755), 0);  // the child may not be its owner
    CFileList list;
    list.Collect(tree.Path("src"), "", false);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < list.GetSize(); ++i)
        expected.push_back(test::TextOf(ShotMomentOf(list.GetAt(i), MomentRules(VideoTime::File))));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limit binds every user but root, so root's child becomes nobody.
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        const struct rlimit none { 0, 0 };
        if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(3);
        // Whatever happens, the child ends here (and never runs the rest of the tests).
        try {
            MomentLookahead moments(list, MomentRules(VideoTime::File), ReadingJobs{2, 16}, 1);
            bool same = moments.Threads() == 0;
            for (std::size_t i = 0; i < list.GetSize(); ++i)
                same = same && !expected[i].empty() && test::TextOf(moments.Take(i)) == expected[i];
            _exit(same ? 0 : 1);
        } catch (...) {
            _exit(4);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 2 || WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "the child could not take the limit";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A pool that cannot keep ahead of the loop (here: a window of one file,
// so the loop waits for nearly every file) grows to its most threads; one
// of a fixed size does not.
TEST(MomentLookahead, PoolThatFallsBehindGrows) {
    TempTree tree;
    MakeFiles(tree, 200);
    CFileList list;
    list.Collect(tree.Path("src"), "", false);
    for (const ReadingJobs jobs : {ReadingJobs{1, 4}, ReadingJobs{2}}) {
        MomentLookahead moments(list, MomentRules(VideoTime::File), jobs, 1);
        for (std::size_t i = 0; i < list.GetSize(); ++i) moments.Take(i);
        EXPECT_EQ(moments.Threads(), jobs.most);
    }
}

// A loop that ends early joins a pool that is still reading ahead.
TEST(MomentLookahead, EndsWhileThePoolIsAhead) {
    TempTree tree;
    MakeFiles(tree, 200);
    CFileList list;
    list.Collect(tree.Path("src"), "", false);
    for (const std::size_t taken : {0, 1, 5, 199}) {
        MomentLookahead moments(list, MomentRules(VideoTime::File), ReadingJobs(4), 16);
        for (std::size_t i = 0; i < taken; ++i)
            EXPECT_EQ(test::TextOf(moments.Take(i)),
                      test::TextOf(ShotMomentOf(list.GetAt(i), MomentRules(VideoTime::File))));
    }
}

TEST(MomentLookahead, SmallRunsUseNoThreads) {
    EXPECT_EQ(MomentLookahead::JobsFor(8, 63).first, 0u);
    EXPECT_EQ(MomentLookahead::JobsFor(8, 64).first, 8u);
    EXPECT_EQ(MomentLookahead::JobsFor(8, 64).most, 8u);
    EXPECT_EQ(MomentLookahead::JobsFor(0, 100000).first, 0u);
    const ReadingJobs byDefault = MomentLookahead::JobsFor(std::nullopt, 64);
    EXPECT_GE(byDefault.first, 2u);
    EXPECT_LE(byDefault.first, 16u);
    EXPECT_EQ(byDefault.most, 16u);
}

// The stop question comes after the file in progress; with the pool reading
// ahead, every file after the last one done keeps its name and its content.
TEST(MomentLookahead, StopAfterFileKLeavesTheRestUntouched) {
    for (const std::size_t k : {1, 40, 150}) {
        TempTree tree;
        for (int i = 0; i < 200; ++i)
            tree.File("src/p" + std::to_string(i) + ".jpg", std::to_string(i),
                      TempTree::kDefaultTime + i % 3);
        std::map<std::string, std::string> before;
        for (const std::string& file : tree.Files())
            before[tree.Path(file)] = TempTree::Read(tree.Path(file));
        RunSettings settings;
        settings.sourceDir = tree.Path("src");
        settings.mode = NamingMode::ShotTime;
        settings.jobs = 4;
        CancelEvent cancel;
        RecordingHost host;
        host.onFileDone = [&](std::size_t done) {
            if (done == k) cancel.Set();
        };
        CFileList list;
        const RunResult result = RunRename(settings, cancel, list, host);
        EXPECT_EQ(result.end, RunEnd::Stopped);
        ASSERT_EQ(host.done.size(), k);
        for (const auto& [from, to] : host.done) before.erase(from);
        for (std::size_t i = k; i < list.GetSize(); ++i) {
            const std::string& path = list.GetAt(i);
            ASSERT_EQ(before.count(path), 1u) << path;
            EXPECT_EQ(TempTree::Read(path), before[path]);
        }
        EXPECT_EQ(tree.Files().size(), 200u);
    }
}

}  // namespace
}  // namespace tolvane
