#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "platform/file_ops.h"
#include "platform/path_parts.h"
#include "recording_host.h"
#include "run/journal/run_undo.h"
#include "run/rename_run.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::RecordingHost;
using test::TempTree;

constexpr int kPhotos = 8;

// A run on a file system without unnamed files, no-replace rename or hard
// links, killed at the nth time its fallbacks reach a step.
struct KilledRun {
    const char* name;
    bool copy;  // a copy run (hidden copies, claims on the copies' names), else in place (claims)
    ScratchStep step;
    int nth;
    int leftByKill;  // hidden or empty files the kill leaves
    // One of them is replaced with a file of the user's under the same name,
    // which must stay.
    bool lookAlike;
    int leftAfter;  // hidden or empty files the next run or undo leaves
};

void PrintTo(const KilledRun& c, std::ostream* out) { *out << c.name; }

// What looks at the folders next.
enum class Next { Run, Undo };

std::string CaseName(const testing::TestParamInfo<std::tuple<KilledRun, Next>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Next::Run ? "ThenRun" : "ThenUndo");
}

std::string Content(int photo) { return "photo " + std::to_string(photo) + " bytes"; }

RunSettings Settings(const TempTree& tree, bool copy) {
    RunSettings settings;
    settings.sourceDir = tree.Path("src");
    if (copy) settings.saveDir = tree.Path("save");
    settings.prefix = "P";
    settings.mode = NamingMode::PrefixNumber;
    settings.sequence = 1;
    return settings;
}

RunResult RunOnce(const RunSettings& settings) {
    RecordingHost host;
    CancelEvent cancel;
    CFileList list;
    return RunRename(settings, cancel, list, host);
}

ScratchStep g_step;
int g_countdown = 0;

void KillAtStep(ScratchStep step) {
    if (step == g_step && --g_countdown == 0) raise(SIGKILL);
}

// A file a fallback may leave: a hidden copy, or an empty claim (no photo
// here is empty).
bool IsScratch(const TempTree& tree, const std::string& relative) {
    struct stat st {};
    return NameOf(relative).rfind(".tolvane-copy-", 0) == 0 ||
           (lstat(tree.Path(relative).c_str(), &st) == 0 && st.st_size == 0);
}

std::vector<std::string> ScratchFiles(const TempTree& tree) {
    std::vector<std::string> found;
    for (const std::string& relative : tree.Files())
        if (IsScratch(tree, relative)) found.push_back(relative);
    return found;
}

class ScratchOfAKilledRun : public testing::TestWithParam<std::tuple<KilledRun, Next>> {};

// The files a killed run's fallbacks left under names of their own are
// removed by the next run or undo over the folder, once they are known to
// be the files the run made; the photos are all there, whole.
TEST_P(ScratchOfAKilledRun, IsRemovedByTheNextRunOrUndo) {
    const auto& [c, next] = GetParam();
    TempTree tree;
    std::map<std::string, std::string> originals;  // name in src -> content
    for (int i = 0; i < kPhotos; ++i) {
        const std::string name = "p" + std::to_string(i) + ".jpg";
        tree.File("src/" + name, Content(i), TempTree::kDefaultTime + 60 * i);
        originals[name] = Content(i);
    }
    tree.Folder("save");
    const RunSettings settings = Settings(tree, c.copy);
    const std::string before = LastJournalPath(RunsFolder());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        g_step = c.step;
        g_countdown = c.nth;
        ForceFallbacks({true, true, KillAtStep});
        RunOnce(settings);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the step was not reached";
    const std::string killed = LastJournalPath(RunsFolder());
    ASSERT_NE(killed, before);

    const std::vector<std::string> left = ScratchFiles(tree);
    ASSERT_EQ(static_cast<int>(left.size()), c.leftByKill);
    std::string lookAlike;
    if (c.lookAlike) {
        // The user's file, written long ago, takes the name of the run's
        // (made first, so it is another file).
        lookAlike = tree.Path(left.front());
        const std::string made = tree.File("users.tmp", "");
        ASSERT_EQ(std::rename(made.c_str(), lookAlike.c_str()), 0);
    }

    if (next == Next::Run) {
        EXPECT_EQ(RunOnce(settings).end, RunEnd::Completed);
    } else {
        Error error;
        const std::optional<Journal> journal = ReadJournal(killed, error);
        ASSERT_TRUE(journal) << ErrorText(error);
        EXPECT_FALSE(journal->complete);
        const UndoResult undone = UndoJournal(*journal, RunsFolder(), nullptr);
        EXPECT_EQ(undone.end, UndoEnd::Completed);
    }

    const std::vector<std::string> after = ScratchFiles(tree);
    EXPECT_EQ(static_cast<int>(after.size()), c.leftAfter) << testing::PrintToString(after);
    // A run in place collects the user's file as a photo, and may rename it.
    if (c.lookAlike && (c.copy || next == Next::Undo)) {
        EXPECT_TRUE(PathExists(lookAlike)) << "the user's file was removed";
    }
    // Every photo is in the source folder, whole, once; an undo gives each
    // its old name back.
    std::map<std::string, int> photos;
    for (const std::string& relative : tree.Files()) {
        if (IsScratch(tree, relative)) continue;
        const std::string content = TempTree::Read(tree.Path(relative));
        if (relative.rfind("src/", 0) == 0) {
            ++photos[content];
            if (next == Next::Undo && !c.copy) {
                EXPECT_EQ(originals[NameOf(relative)], content) << relative;
            }
        } else {
            // A copy that has a name is whole.
            EXPECT_EQ(relative.rfind("save/", 0), 0u) << relative;
            EXPECT_EQ(content.rfind("photo ", 0), 0u) << relative << " holds " << content;
            EXPECT_NE(next, Next::Undo) << "the undo left the copy " << relative;
        }
    }
    for (const auto& [name, content] : originals) EXPECT_EQ(photos[content], 1) << name;
}

// The fallbacks forced for the life of a test.
class ForcedFallbacksHere {
public:
    ForcedFallbacksHere() { ForceFallbacks({true, true, nullptr}); }
    ~ForcedFallbacksHere() { ForceFallbacks({}); }
};

class RunWithFallbacks : public testing::TestWithParam<bool> {};

// A run that comes to its end leaves nothing of its fallbacks behind, and
// the undo of its journal, which names them, gives the folders back as they
// were.
TEST_P(RunWithFallbacks, LeavesNothingAndIsUndone) {
    const bool copy = GetParam();
    TempTree tree;
    for (int i = 0; i < kPhotos; ++i)
        tree.File("src/p" + std::to_string(i) + ".jpg", Content(i),
                  TempTree::kDefaultTime + 60 * i);
    tree.Folder("save");
    const std::set<std::string> before = tree.Files();
    {
        const ForcedFallbacksHere forced;
        EXPECT_EQ(RunOnce(Settings(tree, copy)).end, RunEnd::Completed);
    }
    EXPECT_TRUE(ScratchFiles(tree).empty()) << testing::PrintToString(ScratchFiles(tree));
    EXPECT_NE(tree.Files(), before);

    Error error;
    const std::optional<Journal> journal = ReadJournal(LastJournalPath(RunsFolder()), error);
    ASSERT_TRUE(journal) << ErrorText(error);
    EXPECT_TRUE(journal->complete);
    EXPECT_EQ(journal->damagedLine, 0u);
    // Each rename claimed its name; each copy had a hidden name, then claimed its own.
    EXPECT_EQ(journal->scratch.size(), static_cast<std::size_t>(copy ? 2 * kPhotos : kPhotos));
    const UndoResult undone = UndoJournal(*journal, RunsFolder(), nullptr);
    EXPECT_EQ(undone.end, UndoEnd::Completed);
    EXPECT_EQ(undone.reverted, static_cast<std::uint32_t>(kPhotos));
    EXPECT_TRUE(undone.left.empty());
    EXPECT_EQ(tree.Files(), before);
    for (int i = 0; i < kPhotos; ++i)
        EXPECT_EQ(TempTree::Read(tree.Path("src/p" + std::to_string(i) + ".jpg")), Content(i));
}

INSTANTIATE_TEST_SUITE_P(InPlaceAndCopy, RunWithFallbacks, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Copy" : "InPlace");
                         });

// An undo with the fallbacks leaves claims when it is killed too; undoing
// the run again removes them and finishes the undo.
TEST(ScratchOfAKilledUndo, IsRemovedByUndoingAgain) {
    TempTree tree;
    std::set<std::string> names;
    for (int i = 0; i < kPhotos; ++i) {
        tree.File("src/p" + std::to_string(i) + ".jpg", Content(i),
                  TempTree::kDefaultTime + 60 * i);
        names.insert("src/p" + std::to_string(i) + ".jpg");
    }
    ASSERT_EQ(RunOnce(Settings(tree, false)).end, RunEnd::Completed);
    Error error;
    const std::optional<Journal> run = ReadJournal(LastJournalPath(RunsFolder()), error);
    ASSERT_TRUE(run) << ErrorText(error);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        g_step = ScratchStep::Told;
        g_countdown = 3;
        ForceFallbacks({true, true, KillAtStep});
        UndoJournal(*run, RunsFolder(), nullptr);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the step was not reached";
    ASSERT_EQ(ScratchFiles(tree).size(), 1u);

    const UndoResult undone = UndoJournal(*run, RunsFolder(), nullptr);
    EXPECT_EQ(undone.end, UndoEnd::Completed);
    EXPECT_TRUE(undone.left.empty());
    EXPECT_EQ(tree.Files(), names);
    for (int i = 0; i < kPhotos; ++i)
        EXPECT_EQ(TempTree::Read(tree.Path("src/p" + std::to_string(i) + ".jpg")), Content(i));
}

class CopyNamedThenKilled : public testing::TestWithParam<bool> {};

// A copy run killed the moment a copy got its name: the journal holds the
// copy's identity already, so the undo knows the copy for the run's and
// removes it with the others, and leaves the folders as they were.
TEST_P(CopyNamedThenKilled, IsUndoneWithTheOthers) {
    const bool hidden = GetParam();
    TempTree tree;
    for (int i = 0; i < kPhotos; ++i)
        tree.File("src/p" + std::to_string(i) + ".jpg", Content(i),
                  TempTree::kDefaultTime + 60 * i);
    tree.Folder("save");
    const std::set<std::string> before = tree.Files();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        g_step = ScratchStep::Named;
        g_countdown = 3;
        ForceFallbacks({hidden, false, KillAtStep});
        RunOnce(Settings(tree, true));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the step was not reached";
    ASSERT_EQ(tree.Files().size(), before.size() + 3);

    Error error;
    const std::optional<Journal> journal = ReadJournal(LastJournalPath(RunsFolder()), error);
    ASSERT_TRUE(journal) << ErrorText(error);
    EXPECT_FALSE(journal->complete);
    const UndoResult undone = UndoJournal(*journal, RunsFolder(), nullptr);
    EXPECT_EQ(undone.end, UndoEnd::Completed);
    EXPECT_EQ(undone.copiesRemoved, 3u);
    EXPECT_TRUE(undone.left.empty()) << undone.left.front().path;
    EXPECT_EQ(tree.Files(), before);
}

INSTANTIATE_TEST_SUITE_P(UnnamedAndHidden, CopyNamedThenKilled, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Hidden" : "Unnamed");
                         });

class KilledMidGroup : public testing::TestWithParam<bool> {};

// A run keeping files together killed in the middle of a group, then a run
// over the same folder: the group the killed run left half done is taken
// back first, and said, so the next run names each group whole.
TEST_P(KilledMidGroup, IsTakenBackBeforeTheNextRun) {
    const bool copy = GetParam();
    TempTree tree;
    for (int group = 1; group <= 2; ++group)
        for (const char* extension : {".JPG", ".MOV", ".xmp"})
            tree.File("src/IMG_" + std::to_string(group) + extension,
                      "group " + std::to_string(group) + extension,
                      TempTree::kDefaultTime + 3600 * group);
    tree.Folder("save");
    RunSettings settings = Settings(tree, copy);
    settings.keepTogether = true;

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed as the second file of the first group gets its name: a
        // rename's claim is made, or a copy has its name.
        g_step = copy ? ScratchStep::Named : ScratchStep::Told;
        g_countdown = 2;
        ForceFallbacks({false, !copy, KillAtStep});
        RunOnce(settings);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the step was not reached";

    RecordingHost host;
    CancelEvent cancel;
    CFileList list;
    const RunResult next = RunRename(settings, cancel, list, host);
    EXPECT_EQ(next.end, RunEnd::Completed);
    EXPECT_EQ(next.groupsSettled, 1u);
    // Two stems, each with its three files, and no file left of the old names.
    std::map<std::string, std::set<std::string>> stems;
    std::size_t files = 0;
    for (const std::string& relative : tree.Files()) {
        if (relative.rfind(copy ? "save/" : "src/", 0) != 0) continue;
        const std::string name = NameOf(relative);
        stems[name.substr(0, name.find('.'))].insert(name.substr(name.find('.')));
        ++files;
    }
    EXPECT_EQ(files, 6u) << testing::PrintToString(tree.Files());
    ASSERT_EQ(stems.size(), 2u) << testing::PrintToString(tree.Files());
    for (const auto& [stem, extensions] : stems) {
        EXPECT_NE(stem.rfind("P_", 0), std::string::npos) << stem;
        EXPECT_EQ(extensions, (std::set<std::string>{".JPG", ".MOV", ".xmp"})) << stem;
    }
    // Settled once: the run after finds nothing more to settle.
    EXPECT_EQ(RunOnce(settings).groupsSettled, 0u);
}

INSTANTIATE_TEST_SUITE_P(InPlaceAndCopy, KilledMidGroup, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Copy" : "InPlace");
                         });

// Steps come in order: in place, each rename's claim is Created then Told;
// in a copy run, each copy's hidden file is Created, Told and Filled, then
// the claim on its name Created and Told.
const KilledRun kKilledRuns[] = {
    // Killed before the file's identity is written: the journal's last line
    // names it.
    {"ClaimNotTold", false, ScratchStep::Created, 3, 1, false, 0},
    {"ClaimNotToldTakenByTheUser", false, ScratchStep::Created, 3, 1, true, 1},
    {"FirstClaimTold", false, ScratchStep::Told, 1, 1, false, 0},
    {"ClaimTold", false, ScratchStep::Told, 3, 1, false, 0},
    {"ClaimTakenByTheUser", false, ScratchStep::Told, 3, 1, true, 1},
    {"HiddenCopyNotTold", true, ScratchStep::Created, 3, 1, false, 0},
    {"ClaimOfACopyNotTold", true, ScratchStep::Created, 4, 2, false, 0},
    {"HiddenCopyTold", true, ScratchStep::Told, 3, 1, false, 0},
    {"HiddenCopyFilled", true, ScratchStep::Filled, 2, 1, false, 0},
    {"HiddenCopyAndItsClaim", true, ScratchStep::Told, 4, 2, false, 0},
    {"HiddenNameTakenByTheUser", true, ScratchStep::Filled, 2, 1, true, 1},
};

INSTANTIATE_TEST_SUITE_P(Kills, ScratchOfAKilledRun,
                         testing::Combine(testing::ValuesIn(kKilledRuns),
                                          testing::Values(Next::Run, Next::Undo)),
                         CaseName);

}  // namespace
}  // namespace tolvane
