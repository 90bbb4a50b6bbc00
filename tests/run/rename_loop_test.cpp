#include "run/rename_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "platform/path_parts.h"
#include "recording_host.h"
#include "run/journal/run_undo.h"
#include "support/temp_tree.h"
#include "watched_disk.h"

namespace tolvane {
namespace {

using test::RecordingHost;
using test::TempTree;
using test::WatchedDisk;

// The disk's acts, each first checked against the run's journal: the act
// may happen only once the journal's line for it is on disk. beforeAct runs
// just before the n-th act (counting from 1), to play another process.
class WatchedActions : public WatchedDisk {
public:
    using WatchedDisk::WatchedDisk;

    ActResult Rename(const std::string& from, const std::string& to) override {
        Check(to);
        return Count(WatchedDisk::Rename(from, to));
    }
    ActResult Copy(const std::string& from, const std::string& to) override {
        Check(to);
        return Count(WatchedDisk::Copy(from, to));
    }
    ActResult Remove(const std::string& path) override {
        Check(path);
        return Count(WatchedDisk::Remove(path));
    }
    int Identity(const std::string& path, FileIdentity& identity) override {
        if (beforeIdentity) beforeIdentity(path);
        lookedAt.push_back(path);
        return WatchedDisk::Identity(path, identity);
    }

    std::function<void(int n, const std::string& to)> beforeAct;
    // Runs as the run looks at a file's identity, once its moment was read.
    std::function<void(const std::string& path)> beforeIdentity;
    std::vector<std::string> lookedAt;  // the files whose identity the run looked at
    int acts = 0;
    int unlistedActs = 0;  // acts that began before their line was on disk
    int doneActs = 0;
    int takenActs = 0;

private:
    ActResult Count(ActResult result) {
        if (result.status == ActStatus::Done) ++doneActs;
        if (result.status == ActStatus::Taken) ++takenActs;
        return result;
    }

    void Check(const std::string& to) {
        ++acts;
        if (!Journal() || Journal()->SyncedActs() < static_cast<std::uint64_t>(acts))
            ++unlistedActs;
        if (beforeAct) beforeAct(acts, to);
    }
};

// Mode 3 (prefix P, numbers from 1) on the tree's src folder, in place or
// into save.
RunSettings NumberedRun(const TempTree& tree, const std::string& save = {}) {
    RunSettings settings;
    settings.sourceDir = tree.Path("src");
    settings.saveDir = save;
    settings.mode = NamingMode::PrefixNumber;
    settings.prefix = "P";
    settings.sequence = 1;
    return settings;
}

// src/a to src/d with the extension, a minute apart.
void MakeFourFiles(TempTree& tree, const std::string& extension) {
    for (const char* name : {"a", "b", "c", "d"})
        tree.File(std::string("src/") + name + extension, name,
                  TempTree::kDefaultTime + (name[0] - 'a') * 60);
}

// The tree's files outside the journals' folder.
std::set<std::string> FilesBesideTheJournals(const TempTree& tree) {
    std::set<std::string> files;
    for (const std::string& file : tree.Files())
        if (file.rfind("runs/", 0) != 0) files.insert(file);
    return files;
}

struct LoopCase {
    const char* name;
    int files;
    int mode;
    bool copy;
    int takenBeforeAct;  // another process takes the n-th act's name just before it; 0: none
};

class JournalledLoop : public testing::TestWithParam<LoopCase> {};

// The number in a name of mode 3 or 4: between its last "_" and its extension.
std::uint32_t NumberIn(const std::string& path) {
    const std::size_t underscore = path.rfind('_');
    return static_cast<std::uint32_t>(
        std::stoul(path.substr(underscore + 1, path.rfind('.') - underscore - 1)));
}

// Modes 3 and 4 number the files in the order collected, from 1, each
// number used once. A name another process took costs its number, which no
// file is given: its file takes a number after every one planned before it
// and the other files keep the order collected. No number is left out but
// the taken one, and the next start number follows the last one used.
void ExpectNumbersInOrder(const LoopCase& c, const CFileList& files, const RecordingHost& host,
                          const std::string& intruder, const RunResult& result) {
    std::map<std::string, std::uint32_t> numberOf;  // by old path
    for (const auto& [from, to] : host.done) numberOf[from] = NumberIn(to);
    ASSERT_EQ(numberOf.size(), files.GetSize());
    std::set<std::uint32_t> used;
    for (const auto& [from, number] : numberOf) {
        EXPECT_TRUE(used.insert(number).second) << number << " given twice, to " << from;
    }
    const std::uint32_t last = *used.rbegin();
    const std::optional<std::uint32_t> taken =
        intruder.empty() ? std::nullopt : std::optional(NumberIn(intruder));
    std::set<std::uint32_t> expected;
    for (std::uint32_t number = 1; number <= last; ++number)
        if (number != taken) expected.insert(number);
    EXPECT_EQ(used, expected);
    EXPECT_EQ(result.nextSequence, last + 1);

    const auto retried = static_cast<std::size_t>(c.takenBeforeAct) - 1;  // acts go in list order
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < files.GetSize(); ++i) {
        const std::uint32_t number = numberOf[files.GetAt(i)];
        if (taken && i == retried) {
            EXPECT_GT(number, *taken) << files.GetAt(i);
            continue;
        }
        EXPECT_GT(number, previous) << files.GetAt(i);
        previous = number;
    }
}

// Every act of a journalled run happens after its line is on disk, in
// batches and when a name taken by someone else makes the run try again;
// the journal then lists exactly the acts that happened, so the undo
// restores every name and leaves the other process's file alone.
TEST_P(JournalledLoop, ActsOnlyOnceListedOnDisk) {
    const LoopCase& c = GetParam();
    TempTree tree;
    for (int i = 0; i < c.files; ++i)
        tree.File("src/f" + std::to_string(i) + ".png", std::to_string(i),
                  TempTree::kDefaultTime + i / 10);  // bursts of ten files a second
    tree.Folder("save");
    RunSettings settings;
    settings.sourceDir = tree.Path("src");
    if (c.copy) settings.saveDir = tree.Path("save");
    settings.mode = static_cast<NamingMode>(c.mode);
    settings.prefix = "P";
    settings.sequence = 1;

    WatchedActions acts(settings);
    std::string intruder;
    acts.beforeAct = [&](int n, const std::string& to) {
        if (n != c.takenBeforeAct) return;
        intruder = to;
        std::ofstream(to) << "someone else's";
    };
    RecordingHost host;
    CancelEvent cancel;
    CFileList files;
    const RunResult result = RunRename(settings, cancel, files, host, acts);
    const auto n = static_cast<std::uint32_t>(c.files);
    ASSERT_EQ(files.GetSize(), n);
    ASSERT_EQ(result.end, RunEnd::Completed);
    EXPECT_EQ(result.doneCount, n);
    EXPECT_EQ(acts.unlistedActs, 0);
    // A refused name may be tried again later (the index forgets refusals
    // when the run vacates a name in the folder), but only ever refused.
    EXPECT_EQ(acts.doneActs, c.files);
    EXPECT_EQ(acts.doneActs + acts.takenActs, acts.acts);
    EXPECT_EQ(acts.takenActs > 0, c.takenBeforeAct > 0);
    if (c.takenBeforeAct > 0) {
        EXPECT_EQ(TempTree::Read(intruder), "someone else's");
        for (const auto& [from, to] : host.done) EXPECT_NE(to, intruder) << from;
    }

    if (c.mode == 3 || c.mode == 4) ExpectNumbersInOrder(c, files, host, intruder, result);

    Error error;
    const auto listed = ReadJournal(acts.journalPath, error);
    ASSERT_TRUE(listed) << ErrorText(error);
    ASSERT_EQ(listed->acts.size(), host.done.size());
    for (std::size_t i = 0; i < host.done.size(); ++i) {
        EXPECT_EQ(listed->acts[i].from, host.done[i].first);
        EXPECT_EQ(listed->acts[i].to, host.done[i].second);
    }
    const UndoResult undo = UndoJournal(*listed, tree.Path("runs"), nullptr);
    EXPECT_EQ(undo.reverted, n);
    EXPECT_TRUE(undo.left.empty());
    std::set<std::string> expected;
    for (int i = 0; i < c.files; ++i) expected.insert("src/f" + std::to_string(i) + ".png");
    if (!intruder.empty()) expected.insert(intruder.substr(tree.Root().size() + 1));
    const std::set<std::string> remaining = FilesBesideTheJournals(tree);
    EXPECT_EQ(remaining, expected);
}

INSTANTIATE_TEST_SUITE_P(Batches, JournalledLoop,
                         testing::Values(LoopCase{"OneBatch", 10, 1, false, 0},
                                         LoopCase{"SeveralBatchesInPlace", 300, 1, false, 0},
                                         LoopCase{"SeveralBatchesCopied", 300, 4, true, 0},
                                         LoopCase{"NameTakenInTheFirstBatch", 300, 1, false, 3},
                                         LoopCase{"NameTakenInALaterBatch", 300, 3, false, 280},
                                         LoopCase{"CopyNameTaken", 300, 2, true, 70},
                                         LoopCase{"DatedNumberTakenInPlace", 300, 4, false, 3},
                                         LoopCase{"NumberTakenWhenCopied", 100, 3, true, 90}),
                         [](const testing::TestParamInfo<LoopCase>& info) {
                             return std::string(info.param.name);
                         });

// The batches grow: a run of 3,000 files forces its journal to the disk
// in batches of 256, 2,048 and the last 696 files, where batches of a fixed
// 64 files would take 47 syncs. (A batch also ends after kActBatchTime,
// which a very slow machine may reach: hence the margin.)
TEST(JournalledLoopBatches, GrowSoSyncsAreFew) {
    TempTree tree;
    for (int i = 0; i < 3000; ++i) tree.File("src/f" + std::to_string(i) + ".png");
    const RunSettings settings = NumberedRun(tree);
    WatchedActions acts(settings);
    RecordingHost host;
    CancelEvent cancel;
    CFileList files;
    const RunResult result = RunRename(settings, cancel, files, host, acts);
    ASSERT_EQ(result.end, RunEnd::Completed);
    EXPECT_EQ(result.doneCount, 3000u);
    EXPECT_EQ(acts.unlistedActs, 0);
    EXPECT_GE(acts.journalSyncs, 3u);
    EXPECT_LE(acts.journalSyncs, 8u);
    Error error;
    const auto listed = ReadJournal(acts.journalPath, error);
    ASSERT_TRUE(listed) << ErrorText(error);
    EXPECT_EQ(listed->acts.size(), 3000u);
}

// A dry run lists the names the real run gives past the first batch of
// acts: of 257 files shot in one second in one folder, the last is planned
// in the second batch, and it takes the counter after the first batch's.
TEST(DryRunPastTheFirstBatch, ListsTheNamesTheRealRunGives) {
    TempTree tree;
    for (int i = 0; i < 257; ++i)
        tree.File("src/f" + std::to_string(i) + ".png", std::to_string(i));
    RunSettings settings;
    settings.sourceDir = tree.Path("src");
    RunSettings dry = settings;
    dry.dryRun = true;
    RecordingHost dryHost, host;
    CancelEvent cancel;
    CFileList files;
    ASSERT_EQ(RunRename(dry, cancel, files, dryHost).end, RunEnd::Completed);
    ASSERT_EQ(RunRename(settings, cancel, files, host).end, RunEnd::Completed);
    ASSERT_EQ(host.done.size(), 257u);
    EXPECT_EQ(dryHost.done, host.done);
    std::set<std::string> names;
    for (const auto& [from, to] : host.done) names.insert(NameOf(to));
    EXPECT_EQ(names.size(), 257u);
}

class StoppedLoop : public testing::TestWithParam<int> {};

// A run stopped after k files has acted on k files: the acts planned for
// the rest of their batch are marked refused, so the journal lists exactly
// what happened, and the next number follows the last file done.
TEST_P(StoppedLoop, JournalListsOnlyTheFilesDone) {
    const int k = GetParam();
    TempTree tree;
    for (int i = 0; i < 400; ++i) tree.File("src/f" + std::to_string(i) + ".png");
    const RunSettings settings = NumberedRun(tree);
    WatchedDisk acts(settings);
    RecordingHost host;
    CancelEvent cancel;
    host.onFileDone = [&](std::size_t done) {
        if (done == static_cast<std::size_t>(k)) cancel.Set();
    };
    CFileList files;
    const RunResult result = RunRename(settings, cancel, files, host, acts);

    EXPECT_EQ(result.end, RunEnd::Stopped);
    EXPECT_EQ(result.doneCount, static_cast<std::uint32_t>(k));
    EXPECT_EQ(result.nextSequence, static_cast<std::uint32_t>(k + 1));
    Error error;
    const auto listed = ReadJournal(acts.journalPath, error);
    ASSERT_TRUE(listed) << ErrorText(error);
    EXPECT_EQ(listed->damagedLine, 0u);
    ASSERT_EQ(listed->acts.size(), static_cast<std::size_t>(k));
    EXPECT_EQ(listed->acts.back().to, host.done.back().second);
}

INSTANTIATE_TEST_SUITE_P(AfterFile, StoppedLoop, testing::Values(1, 40, 255, 256, 257, 300));

// What happens to a collected file after its moment was read.
enum class Swap { Vanishes, BecomesFifo };

class ChangedAfterItsMoment : public testing::TestWithParam<Swap> {};

// A file gone fails the run at it; a pipe in its place is renamed, as any
// file whose head cannot be read. Either way the journal lists exactly the
// acts that happened, in order, with no line it cannot read, and the undo
// restores them.
TEST_P(ChangedAfterItsMoment, JournalListsExactlyTheActsDone) {
    TempTree tree;
    MakeFourFiles(tree, ".png");
    const RunSettings settings = NumberedRun(tree);
    WatchedActions acts(settings);
    const std::string swapped = tree.Path("src/b.png");
    acts.beforeIdentity = [&](const std::string& path) {
        if (path != swapped || !std::filesystem::exists(path)) return;
        std::filesystem::remove(path);
        if (GetParam() == Swap::BecomesFifo) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        }
    };
    RecordingHost host;
    CancelEvent cancel;
    CFileList files;
    const RunResult result = RunRename(settings, cancel, files, host, acts);
    if (GetParam() == Swap::Vanishes) {
        EXPECT_EQ(result.end, RunEnd::Failed);
        EXPECT_EQ(host.failedPath, swapped);
    } else {
        EXPECT_EQ(result.end, RunEnd::Completed);
        EXPECT_EQ(host.done.size(), 4u);
    }
    EXPECT_EQ(acts.unlistedActs, 0);

    Error error;
    const auto listed = ReadJournal(acts.journalPath, error);
    ASSERT_TRUE(listed) << ErrorText(error);
    EXPECT_EQ(listed->damagedLine, 0u);
    ASSERT_EQ(listed->acts.size(), host.done.size());
    for (std::size_t i = 0; i < host.done.size(); ++i) {
        EXPECT_EQ(listed->acts[i].from, host.done[i].first);
        EXPECT_EQ(listed->acts[i].to, host.done[i].second);
    }
    const UndoResult undo = UndoJournal(*listed, tree.Path("runs"), nullptr);
    EXPECT_EQ(undo.reverted, host.done.size());
    EXPECT_TRUE(undo.left.empty());
    std::set<std::string> expected = {"src/a.png", "src/c.png", "src/d.png"};
    if (GetParam() == Swap::BecomesFifo) expected.insert("src/b.png");
    const std::set<std::string> remaining = FilesBesideTheJournals(tree);
    EXPECT_EQ(remaining, expected);
}

INSTANTIATE_TEST_SUITE_P(Swaps, ChangedAfterItsMoment,
                         testing::Values(Swap::Vanishes, Swap::BecomesFifo));

// A file whose head was read is listed as it was opened, without a second
// look at its status; a file that was not read (here a PNG, named by its
// last-write time) is looked at as its act is listed. A photo replaced by
// another file after its head was read is renamed all the same, but the
// journal lists the file that was read, the one the name was worked out
// from: the undo restores the other files and leaves the replacement where
// the run put it, saying it changed.
TEST(ReplacedAfterItsHeadWasRead, IsListedAsTheFileReadAndLeftByTheUndo) {
    TempTree tree;
    MakeFourFiles(tree, ".jpg");
    const std::string png = tree.File("src/e.png", "e", TempTree::kDefaultTime + 240);
    const RunSettings settings = NumberedRun(tree);
    WatchedActions acts(settings);
    const std::string replaced = tree.Path("src/b.jpg");
    acts.beforeAct = [&](int n, const std::string&) {
        if (n != 1) return;
        const std::string other = tree.File("other.jpg", "replacement");
        ASSERT_EQ(rename(other.c_str(), replaced.c_str()), 0);
    };
    RecordingHost host;
    CancelEvent cancel;
    CFileList files;
    const RunResult result = RunRename(settings, cancel, files, host, acts);
    ASSERT_EQ(result.end, RunEnd::Completed);
    ASSERT_EQ(host.done.size(), 5u);
    EXPECT_EQ(acts.unlistedActs, 0);
    EXPECT_EQ(acts.lookedAt, std::vector<std::string>{png});

    std::string renamedTo;
    for (const auto& [from, to] : host.done)
        if (from == replaced) renamedTo = to;
    ASSERT_FALSE(renamedTo.empty());
    EXPECT_EQ(TempTree::Read(renamedTo), "replacement");

    Error error;
    const auto listed = ReadJournal(acts.journalPath, error);
    ASSERT_TRUE(listed) << ErrorText(error);
    const UndoResult undo = UndoJournal(*listed, tree.Path("runs"), nullptr);
    EXPECT_EQ(undo.reverted, 4u);
    ASSERT_EQ(undo.left.size(), 1u);
    EXPECT_EQ(undo.left[0].path, renamedTo);
    EXPECT_EQ(undo.left[0].problem, UndoProblem::Changed);
    const std::set<std::string> remaining = FilesBesideTheJournals(tree);
    EXPECT_EQ(remaining, (std::set<std::string>{"src/a.jpg", "src/c.jpg", "src/d.jpg", "src/e.png",
                                                renamedTo.substr(tree.Path("").size())}));
}

// A source that grows while the run copies it: the journal keeps the copy
// as it was published, so the undo still knows it for the run's own.
TEST(JournalledCopy, SourceChangedBeforeItsCopyIsStillUndone) {
    TempTree tree;
    for (int i = 0; i < 3; ++i) tree.File("src/f" + std::to_string(i) + ".png", "photo");
    tree.Folder("save");
    const RunSettings settings = NumberedRun(tree, tree.Path("save"));
    WatchedActions acts(settings);
    acts.beforeAct = [&](int n, const std::string&) {
        std::ofstream(tree.Path("src/f" + std::to_string(n - 1) + ".png"), std::ios::app)
            << " and more";
    };
    RecordingHost host;
    CancelEvent cancel;
    CFileList files;
    ASSERT_EQ(RunRename(settings, cancel, files, host, acts).doneCount, 3u);

    Error error;
    const auto listed = ReadJournal(acts.journalPath, error);
    ASSERT_TRUE(listed) << ErrorText(error);
    const UndoResult undo = UndoJournal(*listed, tree.Path("runs"), nullptr);
    EXPECT_EQ(undo.reverted, 3u);
    EXPECT_TRUE(undo.left.empty());
    EXPECT_TRUE(std::filesystem::is_empty(tree.Path("save")));
}

// A journal that fails once it exists (here: the file size limit) stops
// the run before its next act; what it lists is exactly what the undo
// needs, and acts listed that never began need nothing.
TEST(JournalledLoop, JournalFailingMidRunStopsTheRun) {
    TempTree tree;
    for (int i = 0; i < 300; ++i)
        tree.File("src/f" + std::to_string(1000 + i) + ".png", std::to_string(i));
    const RunSettings settings = NumberedRun(tree);
    WatchedActions acts(settings);
    RecordingHost host;
    CancelEvent cancel;
    CFileList files;

    // As the first act begins, the journal may grow by a part of a line only.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto savedSignal = signal(SIGXFSZ, SIG_IGN);
    std::uint64_t firstBatch = 0;
    acts.beforeAct = [&](int n, const std::string&) {
        if (n != 1) return;
        ASSERT_TRUE(acts.Journal());
        firstBatch = acts.Journal()->SyncedActs();
        struct rlimit limited = saved;
        limited.rlim_cur = std::filesystem::file_size(acts.Journal()->Path()) + 20;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    };
    const RunResult result = RunRename(settings, cancel, files, host, acts);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);

    ASSERT_GT(firstBatch, 0u);
    ASSERT_LT(firstBatch, 300u);
    EXPECT_EQ(result.end, RunEnd::Failed);
    EXPECT_EQ(result.doneCount, firstBatch);
    EXPECT_EQ(static_cast<std::uint64_t>(acts.acts), firstBatch);
    EXPECT_EQ(acts.unlistedActs, 0);
    EXPECT_EQ(host.failedPath, acts.journalPath);
    // Said once, as the run's failure.
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_TRUE(host.journalProblems.empty());
    Error error;
    const auto listed = ReadJournal(acts.journalPath, error);
    ASSERT_TRUE(listed) << ErrorText(error);
    EXPECT_FALSE(listed->complete);
    const UndoResult undo = UndoJournal(*listed, tree.Path("runs"), nullptr);
    EXPECT_EQ(undo.reverted, firstBatch);
    EXPECT_EQ(undo.notNeeded, listed->acts.size() - firstBatch);
    EXPECT_TRUE(undo.left.empty());
    for (int i = 0; i < 300; ++i)
        EXPECT_TRUE(
            std::filesystem::exists(tree.Path("src/f" + std::to_string(1000 + i) + ".png")));
}

}  // namespace
}  // namespace tolvane
