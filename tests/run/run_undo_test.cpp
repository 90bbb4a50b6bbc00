#include "run/journal/run_undo.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "recording_host.h"
#include "run/acts/disk_actions.h"
#include "run/journal/journaled_actions.h"
#include "run/rename_run.h"
#include "support/temp_state_home.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::RecordingHost;
using test::TempStateHome;
using test::TempTree;

// Every file below the root: its content and its last-write time in
// nanoseconds.
using TreeState = std::map<std::string, std::pair<std::string, long long>>;

TreeState StateOf(const TempTree& tree) {
    TreeState state;
    for (const std::string& relative : tree.Files()) {
        const std::string path = tree.Path(relative);
        struct stat st {};
        lstat(path.c_str(), &st);
        state[relative] = {
            TempTree::Read(path),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }
    return state;
}

// Photos in nested folders, with names a shell or a text format trips on.
void MakeTree(TempTree& tree) {
    tree.File("src/a.png", "a");
    tree.File("src/b.png", "b");  // the same moment as a.png: numbered after it
    tree.File("src/sub/deeper/c.jpg", "not a JPEG", TempTree::kDefaultTime + 86400);
    tree.File("src/sub/tab\tname.png", "tab", TempTree::kDefaultTime + 60);
    tree.File("src/sub/new\nline.gif", "newline");
    tree.File(std::string("src/\xE9t\xE9 latin1.bmp"), "latin1", TempTree::kDefaultTime - 3600);
    tree.File("src/50% off.png", "percent");
    tree.Folder("save");
}

RunSettings Settings(const TempTree& tree, int mode, bool copy) {
    RunSettings settings;
    settings.sourceDir = tree.Path("src");
    if (copy) settings.saveDir = tree.Path("save");
    settings.prefix = "P";
    settings.mode = static_cast<NamingMode>(mode);
    settings.sequence = 1;
    return settings;
}

RunResult RunOnce(const RunSettings& settings, RecordingHost& host) {
    CancelEvent cancel;
    CFileList list;
    return RunRename(settings, cancel, list, host);
}

Journal LastJournal(const TempStateHome& home) {
    const std::vector<std::string> paths = JournalPaths(home.RunsFolder());
    EXPECT_FALSE(paths.empty());
    Error error;
    const auto journal = paths.empty() ? std::nullopt : ReadJournal(paths.back(), error);
    EXPECT_TRUE(journal) << ErrorText(error);
    return journal.value_or(Journal{});
}

UndoResult Undo(const Journal& journal, const TempStateHome& home) {
    return UndoJournal(journal, home.RunsFolder(), nullptr);
}

struct RoundTrip {
    int mode;
    bool copy;
};

class UndoRoundTrip : public testing::TestWithParam<RoundTrip> {};

// A run and its undo leave the tree as it was, byte for byte, and the undo
// of the undo gives the run's names again.
TEST_P(UndoRoundTrip, RestoresTheTreeExactly) {
    const TempStateHome home;
    TempTree tree;
    MakeTree(tree);
    const TreeState before = StateOf(tree);
    RecordingHost host;
    const RunResult result = RunOnce(Settings(tree, GetParam().mode, GetParam().copy), host);
    ASSERT_EQ(result.end, RunEnd::Completed);
    ASSERT_EQ(result.doneCount, 7u);
    const TreeState afterRun = StateOf(tree);
    ASSERT_NE(afterRun, before);
    EXPECT_TRUE(host.journalProblems.empty());

    const Journal journal = LastJournal(home);
    EXPECT_EQ(journal.acts.size(), 7u);
    const UndoResult undo = Undo(journal, home);
    EXPECT_EQ(undo.reverted, 7u);
    EXPECT_TRUE(undo.left.empty());
    EXPECT_EQ(StateOf(tree), before);

    const Journal undoJournal = LastJournal(home);
    EXPECT_EQ(undoJournal.path, undo.journalPath);
    EXPECT_EQ(undoJournal.header.undoOf, std::filesystem::path(journal.path).filename().string());
    EXPECT_EQ(undoJournal.header.undoDepth, 1);
    EXPECT_EQ(undo.copiesRemoved, GetParam().copy ? 7u : 0u);
    const UndoResult redo = Undo(undoJournal, home);
    EXPECT_EQ(redo.reverted, 7u);
    EXPECT_EQ(redo.copiesMade, GetParam().copy ? 7u : 0u);
    EXPECT_EQ(StateOf(tree), afterRun);
    // The undo of the undo gives the run's names again: undoing it in turn
    // puts the old names back once more.
    EXPECT_EQ(LastJournal(home).header.undoDepth, 2);
    EXPECT_EQ(Undo(LastJournal(home), home).reverted, 7u);
    EXPECT_EQ(StateOf(tree), before);
}

INSTANTIATE_TEST_SUITE_P(ModesAndKinds, UndoRoundTrip,
                         testing::Values(RoundTrip{1, false}, RoundTrip{2, false},
                                         RoundTrip{3, false}, RoundTrip{4, false},
                                         RoundTrip{1, true}, RoundTrip{2, true}, RoundTrip{3, true},
                                         RoundTrip{4, true}),
                         [](const testing::TestParamInfo<RoundTrip>& info) {
                             return "Mode" + std::to_string(info.param.mode) +
                                    (info.param.copy ? "Copy" : "InPlace");
                         });

// What changed since the run is left alone, listed, and never replaced;
// everything else is reverted.
TEST(Undo, LeavesChangedFilesAloneAndListsThem) {
    const TempStateHome home;
    TempTree tree;
    for (const char* name : {"a", "b", "c", "d", "e"})
        tree.File(std::string("src/") + name + ".png", name,
                  TempTree::kDefaultTime + (name[0] - 'a') * 60);
    RecordingHost host;
    ASSERT_EQ(RunOnce(Settings(tree, 3, false), host).doneCount, 5u);
    // a -> P_01 ... e -> P_05, in the order of the listing.
    std::map<std::string, std::string> newName;
    for (const auto& [from, to] : host.done) newName[from.substr(from.rfind('/') + 1)] = to;

    std::filesystem::remove(newName["a.png"]);  // removed
    std::filesystem::remove(newName["b.png"]);  // replaced by another file
    tree.File("src/" + std::filesystem::path(newName["b.png"]).filename().string(), "other");
    tree.File("src/c.png", "a new c");                            // old name taken
    std::ofstream(newName["d.png"], std::ios::app) << " edited";  // the same file, edited

    const UndoResult undo = Undo(LastJournal(home), home);
    EXPECT_EQ(undo.reverted, 1u);  // e
    std::map<std::string, UndoProblem> left;
    for (const UndoLeft& item : undo.left) left[item.path] = item.problem;
    const std::map<std::string, UndoProblem> expected = {
        {newName["a.png"], UndoProblem::Missing},
        {newName["b.png"], UndoProblem::Changed},
        {tree.Path("src/c.png"), UndoProblem::NameTaken},
        {newName["d.png"], UndoProblem::Changed},
    };
    EXPECT_EQ(left, expected);
    EXPECT_EQ(TempTree::Read(newName["b.png"]), "other");
    EXPECT_EQ(TempTree::Read(tree.Path("src/c.png")), "a new c");
    EXPECT_EQ(TempTree::Read(newName["c.png"]), "c");
    EXPECT_EQ(TempTree::Read(newName["d.png"]), "d edited");
    EXPECT_EQ(TempTree::Read(tree.Path("src/e.png")), "e");
}

// A copy is removed only while it is what the run made.
TEST(Undo, KeepsCopiesThatChanged) {
    const TempStateHome home;
    TempTree tree;
    tree.File("src/a.png", "aaaa");
    tree.File("src/b.png", "bbbb");
    tree.File("src/c.png", "cccc");
    tree.Folder("save");
    RecordingHost host;
    ASSERT_EQ(RunOnce(Settings(tree, 3, true), host).doneCount, 3u);
    const std::string edited = tree.Path("save/P_01.png");
    const std::string touched = tree.Path("save/P_02.png");
    std::ofstream(edited, std::ios::binary | std::ios::trunc) << "AAAA";
    TempTree::SetMtime(edited, TempTree::kDefaultTime);  // same size and time, but rewritten
    TempTree::SetMtime(touched, TempTree::kDefaultTime + 1);

    const UndoResult undo = Undo(LastJournal(home), home);
    // The rewritten copy changed too: its change time says so, and its
    // bytes are no longer its source's.
    EXPECT_EQ(undo.reverted, 1u);
    ASSERT_EQ(undo.left.size(), 2u);
    EXPECT_EQ(undo.left[0].path, touched);
    EXPECT_EQ(undo.left[0].problem, UndoProblem::Changed);
    EXPECT_EQ(undo.left[1].path, edited);
    EXPECT_EQ(undo.left[1].problem, UndoProblem::Changed);
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"save/P_01.png", "save/P_02.png", "src/a.png",
                                                   "src/b.png", "src/c.png"}));
}

// A journal cut off anywhere, as a crash leaves it, undoes exactly the acts
// it lists and touches nothing else.
TEST(Undo, CutOffJournalUndoesWhatItLists) {
    const TempStateHome home;
    TempTree model;
    for (int i = 0; i < 4; ++i) model.File("src/" + std::to_string(i) + ".png", std::to_string(i));
    RecordingHost modelHost;
    ASSERT_EQ(RunOnce(Settings(model, 3, false), modelHost).doneCount, 4u);
    const std::string full = TempTree::Read(LastJournal(home).path);

    // Every line end, and the middle of every line.
    std::vector<std::size_t> cuts = {0};
    for (std::size_t end = full.find('\n'); end != std::string::npos;
         end = full.find('\n', end + 1)) {
        cuts.push_back((cuts.back() + end) / 2);
        cuts.push_back(end + 1);
    }
    for (const std::size_t cut : cuts) {
        TempTree tree;
        for (int i = 0; i < 4; ++i)
            tree.File("src/" + std::to_string(i) + ".png", std::to_string(i));
        RecordingHost host;
        ASSERT_EQ(RunOnce(Settings(tree, 3, false), host).doneCount, 4u);
        const Journal whole = LastJournal(home);
        const std::string text = TempTree::Read(whole.path);
        ASSERT_EQ(text.size(), full.size());
        std::ofstream(whole.path, std::ios::binary | std::ios::trunc) << text.substr(0, cut);
        Error error;
        const auto journal = ReadJournal(whole.path, error);
        if (!journal) {
            EXPECT_LT(cut, full.find('\n') + 1) << cut;
            continue;
        }
        const std::size_t listed = journal->acts.size();
        const UndoResult undo = Undo(*journal, home);
        EXPECT_EQ(undo.reverted, listed) << cut;
        EXPECT_TRUE(undo.left.empty()) << cut;
        for (std::size_t i = 0; i < host.done.size(); ++i) {
            const auto& [from, to] = host.done[i];
            EXPECT_TRUE(std::filesystem::exists(i < listed ? from : to)) << cut << " " << i;
            EXPECT_FALSE(std::filesystem::exists(i < listed ? to : from)) << cut << " " << i;
        }
    }
}

std::string TimeField(const struct stat& st) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%09ld", static_cast<long long>(st.st_mtim.tv_sec),
                  st.st_mtim.tv_nsec);
    return text;
}

// The identity fields of a journal line for the file.
std::string IdentityFields(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return std::to_string(st.st_dev) + '\t' + std::to_string(st.st_ino) + '\t' +
           std::to_string(st.st_size) + '\t' + TimeField(st);
}

struct Crafted {
    const char* name;
    int version;
    // The copy's target as the journal spells it; {root} stands for the
    // tree's root.
    const char* target;
    bool inPlace;    // the header names no save folder
    bool published;  // the journal gives the victim's own identity as the copy's
    UndoProblem expected;
};

class CraftedJournal : public testing::TestWithParam<Crafted> {};

// A journal edited to point an undo at a file the run never made changes
// nothing: the undo acts only beneath the journal's folders, never through
// a link, on names a run gives, and removes only the very file a run
// published; the act is left alone and said.
TEST_P(CraftedJournal, RemovesNothingTheRunDidNotMake) {
    const Crafted& c = GetParam();
    const TempStateHome home;
    TempTree tree;
    tree.File("src/a.png", "a");
    tree.File("victim/thesis.jpg", "years of work");
    tree.File("save/look-alike.jpg", "a");
    tree.File("save/notes.txt", "notes");
    std::filesystem::create_directory_symlink(tree.Path("victim"), tree.Path("save/link"));
    std::string target = c.target;
    if (target.rfind("{root}", 0) == 0) target = tree.Root() + target.substr(6);
    const std::string victim = c.inPlace     ? tree.Path("src/a.png")
                               : c.published ? tree.Path("victim/thesis.jpg")
                                             : tree.Path("save/look-alike.jpg");
    struct stat st {};
    lstat(victim.c_str(), &st);
    const std::string stamp = std::to_string(st.st_size) + '\t' + TimeField(st);
    std::string text = "tolvane journal " + std::to_string(c.version) +
                       "\nstarted\t2026-12-15T17:30:05Z\nmode\t3\nsource\t" + tree.Path("src") +
                       "\nsave\t" + (c.inPlace ? std::string() : tree.Path("save")) + "\ncopy\t" +
                       (c.version == 1 ? tree.Path("src/a.png") : std::string("a.png")) + '\t' +
                       target + "\t0\t0\t" + stamp + '\n';
    if (c.published) text += "published\t" + target + '\t' + IdentityFields(victim) + '\n';
    if (c.version == 2) text += "end\n";
    const std::string path = tree.File("evil.journal", text);
    const TreeState before = StateOf(tree);
    Error error;
    const auto journal = ReadJournal(path, error);
    ASSERT_TRUE(journal) << ErrorText(error);
    ASSERT_EQ(journal->acts.size(), 1u);
    EXPECT_EQ(journal->damagedLine, 0u);

    const UndoResult undo = Undo(*journal, home);
    EXPECT_EQ(undo.reverted, 0u);
    ASSERT_EQ(undo.left.size(), 1u);
    EXPECT_EQ(undo.left[0].problem, c.expected);
    EXPECT_EQ(StateOf(tree), before);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, CraftedJournal,
    testing::Values(
        Crafted{"ClimbsOut", 2, "../victim/thesis.jpg", false, true, UndoProblem::NotOfTheRun},
        Crafted{"Absolute", 2, "{root}/victim/thesis.jpg", false, true, UndoProblem::NotOfTheRun},
        Crafted{"ThroughALink", 2, "link/thesis.jpg", false, true, UndoProblem::NotOfTheRun},
        Crafted{"NotAName", 2, "notes.txt", false, true, UndoProblem::NotOfTheRun},
        Crafted{"SizeAndTimeLookAlike", 2, "look-alike.jpg", false, false, UndoProblem::Changed},
        Crafted{"CopyInARunWithoutSaveFolder", 2, "{root}/src/a.png", true, true,
                UndoProblem::NotOfTheRun},
        Crafted{"OldJournalClimbsOut", 1, "{root}/save/../victim/thesis.jpg", false, false,
                UndoProblem::NotOfTheRun}),
    [](const testing::TestParamInfo<Crafted>& info) { return std::string(info.param.name); });

// A journal of the older version, its paths as the run was given them and
// no end line, is still read and undone.
TEST(Undo, OlderJournalIsStillUndone) {
    const TempStateHome home;
    TempTree tree;
    tree.File("src/P_01.png", "a");
    const std::string text = "tolvane journal 1\nstarted\t2026-12-15T17:30:05Z\nmode\t3\nsource\t" +
                             tree.Path("src") + "\nsave\t\nrename\t" + tree.Path("src/a.png") +
                             '\t' + tree.Path("src/P_01.png") + '\t' +
                             IdentityFields(tree.Path("src/P_01.png")) + '\n';
    Error error;
    const auto journal = ReadJournal(tree.File("old.journal", text), error);
    ASSERT_TRUE(journal) << ErrorText(error);
    EXPECT_EQ(journal->version, 1);
    EXPECT_TRUE(journal->complete);
    const UndoResult undo = Undo(*journal, home);
    EXPECT_EQ(undo.reverted, 1u);
    EXPECT_TRUE(undo.left.empty());
    EXPECT_EQ(TempTree::Read(tree.Path("src/a.png")), "a");
}

// A folder of the run swapped for a link after the run: the undo does not
// go through it, and nothing outside the run's folders changes.
TEST(Undo, FolderSwappedForALinkLeadsNowhere) {
    const TempStateHome home;
    TempTree tree;
    tree.File("src/sub/a.png", "a");
    tree.File("src/b.png", "b", TempTree::kDefaultTime + 60);
    RecordingHost host;
    ASSERT_EQ(RunOnce(Settings(tree, 3, false), host).doneCount, 2u);
    std::filesystem::rename(tree.Path("src/sub"), tree.Path("outside"));
    std::filesystem::create_directory_symlink(tree.Path("outside"), tree.Path("src/sub"));
    const auto outsideState = [&] {
        TreeState outside;
        for (const auto& [path, state] : StateOf(tree))
            if (path.rfind("outside/", 0) == 0) outside[path] = state;
        return outside;
    };
    const TreeState outside = outsideState();
    ASSERT_EQ(outside.size(), 1u);

    const UndoResult undo = Undo(LastJournal(home), home);
    EXPECT_EQ(undo.reverted, 1u);
    ASSERT_EQ(undo.left.size(), 1u);
    EXPECT_EQ(undo.left[0].problem, UndoProblem::NotOfTheRun);
    EXPECT_EQ(outsideState(), outside);
    EXPECT_TRUE(std::filesystem::exists(tree.Path("src/b.png")));
}

// The journal holds the run's folders as absolute paths: an undo from any
// current folder reverts the run made from another.
TEST(Undo, WorksFromAnyCurrentFolder) {
    const TempStateHome home;
    TempTree tree;
    MakeTree(tree);
    const TreeState before = StateOf(tree);
    const std::filesystem::path current = std::filesystem::current_path();
    std::filesystem::current_path(tree.Root());
    RunSettings settings = Settings(tree, 2, true);
    settings.sourceDir = "src";
    settings.saveDir = "./save/";
    RecordingHost host;
    const RunResult result = RunOnce(settings, host);
    std::filesystem::current_path("/");
    const Journal journal = LastJournal(home);
    const UndoResult undo = Undo(journal, home);
    std::filesystem::current_path(current);

    ASSERT_EQ(result.doneCount, 7u);
    EXPECT_EQ(journal.header.sourceDir, tree.Path("src"));
    EXPECT_EQ(undo.reverted, 7u);
    EXPECT_TRUE(undo.left.empty());
    EXPECT_EQ(StateOf(tree), before);
}

// Acts listed that never began (the run was killed before them) need
// nothing and are no failure; those that happened are reverted.
TEST(Undo, ActsThatNeverBeganNeedNothing) {
    const TempStateHome home;
    TempTree tree;
    for (int i = 0; i < 4; ++i) tree.File("src/f" + std::to_string(i) + ".png");
    JournalHeader header;
    header.mode = 3;
    header.sourceDir = tree.Path("src");
    DiskActions disk(header.sourceDir);
    {
        JournalWriter writer(header, home.RunsFolder(), nullptr);
        JournaledActions acts(disk, writer);
        std::vector<JournalAct> listed;
        for (int i = 0; i < 4; ++i) {
            JournalAct act;
            act.from = tree.Path("src/f" + std::to_string(i) + ".png");
            act.to = tree.Path("src/P_0" + std::to_string(i + 1) + ".png");
            ASSERT_EQ(acts.Stamp(act, nullptr).status, ActStatus::Done);
            ASSERT_TRUE(acts.List(act));
            listed.push_back(act);
        }
        ASSERT_TRUE(acts.Sync());
        // Killed after two acts: no end is written.
        for (int i = 0; i < 2; ++i) ASSERT_EQ(acts.Perform(listed[i]).status, ActStatus::Done);
    }
    const Journal journal = LastJournal(home);
    EXPECT_FALSE(journal.complete);
    ASSERT_EQ(journal.acts.size(), 4u);
    const UndoResult undo = Undo(journal, home);
    EXPECT_EQ(undo.reverted, 2u);
    EXPECT_EQ(undo.notNeeded, 2u);
    EXPECT_TRUE(undo.left.empty());
    EXPECT_EQ(tree.Files(),
              (std::set<std::string>{"src/f0.png", "src/f1.png", "src/f2.png", "src/f3.png"}));
}

// Records the acts back an undo takes, or would take.
class ActsBackHost : public UndoHost {
public:
    void ActBack(const JournalAct& back) override { acts.emplace_back(back.from, back.to); }
    std::vector<std::pair<std::string, std::string>> acts;
};

// A preview changes nothing, keeps no journal, and looks at each act as the
// acts back before it leave the names: a name one of them frees is free, so
// it says what the undo then does.
TEST(Undo, PreviewSaysWhatTheUndoDoesAndChangesNothing) {
    const TempStateHome home;
    TempTree tree;
    tree.File("src/a.png", "a");
    tree.File("src/b.png", "b");
    tree.File("src/d.png", "d");
    JournalHeader header;
    header.mode = 3;
    header.sourceDir = tree.Path("src");
    DiskActions disk(header.sourceDir);
    {
        // b moves on to c, then a takes b's old name; d is moved, and its old
        // name taken since.
        JournalWriter writer(header, home.RunsFolder(), nullptr);
        JournaledActions acts(disk, writer);
        for (const auto& [from, to] : {std::pair{"b", "c"}, {"a", "b"}, {"d", "e"}}) {
            JournalAct act;
            act.from = tree.Path(std::string("src/") + from + ".png");
            act.to = tree.Path(std::string("src/") + to + ".png");
            ASSERT_EQ(acts.Stamp(act, nullptr).status, ActStatus::Done);
            ASSERT_TRUE(acts.List(act) && acts.Sync());
            ASSERT_EQ(acts.Perform(act).status, ActStatus::Done);
        }
        writer.Finish();
    }
    tree.File("src/d.png", "newcomer");
    const Journal journal = LastJournal(home);
    const TreeState before = StateOf(tree);

    ActsBackHost preview;
    CancelEvent cancel;
    const UndoResult would = PreviewUndo(journal, preview, cancel);
    EXPECT_EQ(StateOf(tree), before);
    EXPECT_EQ(JournalPaths(home.RunsFolder()).size(), 1u);
    EXPECT_EQ(would.reverted, 2u);
    ASSERT_EQ(would.left.size(), 1u);
    EXPECT_EQ(would.left[0].path, tree.Path("src/d.png"));
    EXPECT_EQ(would.left[0].problem, UndoProblem::NameTaken);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {tree.Path("src/b.png"), tree.Path("src/a.png")},
        {tree.Path("src/c.png"), tree.Path("src/b.png")}};
    EXPECT_EQ(preview.acts, expected);

    ActsBackHost real;
    const UndoResult did = UndoJournal(journal, home.RunsFolder(), real, cancel);
    EXPECT_EQ(did.reverted, would.reverted);
    EXPECT_EQ(real.acts, expected);
    ASSERT_EQ(did.left.size(), 1u);
    EXPECT_EQ(did.left[0].problem, UndoProblem::NameTaken);
    EXPECT_EQ(TempTree::Read(tree.Path("src/a.png")), "a");
    EXPECT_EQ(TempTree::Read(tree.Path("src/b.png")), "b");
}

// Stops the undo once position acts are done.
class StoppingHost : public UndoHost {
public:
    StoppingHost(CancelEvent& cancel, std::uint32_t at) : m_cancel(cancel), m_at(at) {}
    void Progress(std::uint32_t position, std::uint32_t range) override {
        (void)range;
        if (position == m_at) m_cancel.Set();
    }
    bool AskStop() override { return ++questions > 0; }
    int questions = 0;

private:
    CancelEvent& m_cancel;
    std::uint32_t m_at;
};

// How an undo ended before its last act, as its journal shows it.
enum class UndoCut {
    Stopped,  // the user stopped it
    Killed,   // no end: killed, or its journal failed
    None,     // it came to its end
};

class UnfinishedUndo : public testing::TestWithParam<UndoCut> {};

// An undo that did not finish is finished by an undo without a name: the
// run is reverted once more, and the acts the first undo reverted need
// nothing. An undo that came to its end is itself what such an undo
// reverts.
TEST_P(UnfinishedUndo, IsFinishedByTheNextUndo) {
    const UndoCut cut = GetParam();
    const TempStateHome home;
    TempTree tree;
    for (int i = 0; i < 150; ++i)
        tree.File("src/f" + std::to_string(i) + ".png", std::to_string(i));
    const TreeState before = StateOf(tree);
    RecordingHost host;
    ASSERT_EQ(RunOnce(Settings(tree, 3, false), host).doneCount, 150u);
    const TreeState afterRun = StateOf(tree);
    const Journal run = LastJournal(home);

    CancelEvent cancel;
    StoppingHost stopping(cancel, cut == UndoCut::None ? 0 : 40);
    const UndoResult first = UndoJournal(run, home.RunsFolder(), stopping, cancel);
    ASSERT_EQ(first.end, cut == UndoCut::None ? UndoEnd::Completed : UndoEnd::Stopped);
    if (cut == UndoCut::Killed) {
        // A kill leaves the lines written before it: no stop, no end.
        std::string text = TempTree::Read(first.journalPath);
        ASSERT_TRUE(text.ends_with("stopped\nend\n")) << text;
        text.resize(text.size() - 12);
        std::ofstream(first.journalPath, std::ios::binary | std::ios::trunc) << text;
    }

    const JournalToUndo chosen = ChooseJournalToUndo(home.RunsFolder());
    if (cut == UndoCut::None) {
        EXPECT_EQ(chosen.path, first.journalPath);
        EXPECT_EQ(chosen.unfinishedUndo, "");
        EXPECT_EQ(LastJournalPath(home.RunsFolder()), first.journalPath);
        return;
    }
    EXPECT_EQ(chosen.path, run.path);
    EXPECT_EQ(chosen.unfinishedUndo, first.journalPath);
    EXPECT_EQ(LastJournalPath(home.RunsFolder()), run.path);
    Error error;
    const auto journal = ReadJournal(chosen.path, error);
    ASSERT_TRUE(journal) << ErrorText(error);
    const UndoResult finished = Undo(*journal, home);
    EXPECT_EQ(finished.end, UndoEnd::Completed);
    EXPECT_EQ(finished.reverted, 110u);
    EXPECT_EQ(finished.notNeeded, 40u);
    EXPECT_TRUE(finished.left.empty());
    EXPECT_EQ(StateOf(tree), before);
    EXPECT_NE(StateOf(tree), afterRun);
}

INSTANTIATE_TEST_SUITE_P(Ends, UnfinishedUndo,
                         testing::Values(UndoCut::Stopped, UndoCut::Killed, UndoCut::None),
                         [](const testing::TestParamInfo<UndoCut>& info) {
                             switch (info.param) {
                             case UndoCut::Stopped: return "Stopped";
                             case UndoCut::Killed: return "Killed";
                             case UndoCut::None: return "Completed";
                             }
                             return "";
                         });

// A journal that is empty (its run died before its first line) or is no
// journal is passed over, and said; the undo without a name takes the
// newest journal that can be read.
TEST(Undo, EmptyAndUnreadableJournalsArePassedOver) {
    const TempStateHome home;
    TempTree tree;
    tree.File("src/a.png");
    RecordingHost host;
    ASSERT_EQ(RunOnce(Settings(tree, 3, false), host).doneCount, 1u);
    const std::string run = LastJournal(home).path;
    const std::string empty = home.RunsFolder() + "/29991231T235957Z.journal";
    const std::string cut = home.RunsFolder() + "/29991231T235958Z.journal";
    const std::string other = home.RunsFolder() + "/29991231T235959Z.journal";
    std::ofstream(empty, std::ios::binary);
    std::ofstream(cut, std::ios::binary) << "tolvane jou";
    std::ofstream(other, std::ios::binary) << "not a journal\n";

    std::vector<std::pair<std::string, Error>> skipped;
    const JournalToUndo chosen = ChooseJournalToUndo(
        home.RunsFolder(), [&skipped](const std::string& path, const Error& error) {
            skipped.emplace_back(path, error);
        });
    EXPECT_EQ(chosen.path, run);
    const std::vector<std::pair<std::string, Error>> expected = {
        {other, Error::Of(Error::Kind::NotAJournal)},
        {cut, Error::Of(Error::Kind::EmptyJournal)},
        {empty, Error::Of(Error::Kind::EmptyJournal)}};
    EXPECT_EQ(skipped, expected);
    // A front end that says itself why a journal cannot be read gets the
    // newest one that is not empty.
    EXPECT_EQ(LastJournalPath(home.RunsFolder()), other);
}

// A journal of the first version keeps no identity of a copy: its undo
// removes a copy only while it holds the source's very bytes, and leaves
// one that only has the same size and time.
TEST(Undo, OldJournalRemovesOnlyACopyWithTheSourcesBytes) {
    const TempStateHome home;
    TempTree tree;
    tree.File("src/a.png", "aaaa");
    tree.File("src/b.png", "bbbb");
    tree.File("save/P_01.png", "aaaa");
    tree.File("save/P_02.png", "BBBB");  // the same size and time as b.png
    std::string text = "tolvane journal 1\nstarted\t2026-12-15T17:30:05Z\nmode\t3\nsource\t" +
                       tree.Path("src") + "\nsave\t" + tree.Path("save") + '\n';
    for (const auto& [from, to] :
         {std::pair{"src/a.png", "save/P_01.png"}, std::pair{"src/b.png", "save/P_02.png"}}) {
        struct stat st {};
        lstat(tree.Path(from).c_str(), &st);
        text += "copy\t" + tree.Path(from) + '\t' + tree.Path(to) + "\t0\t0\t" +
                std::to_string(st.st_size) + '\t' + TimeField(st) + '\n';
    }
    Error error;
    const auto journal = ReadJournal(tree.File("old.journal", text), error);
    ASSERT_TRUE(journal) << ErrorText(error);
    ASSERT_EQ(journal->acts.size(), 2u);

    const UndoResult undo = Undo(*journal, home);
    EXPECT_EQ(undo.copiesRemoved, 1u);
    ASSERT_EQ(undo.left.size(), 1u);
    EXPECT_EQ(undo.left[0].path, tree.Path("save/P_02.png"));
    EXPECT_EQ(undo.left[0].problem, UndoProblem::Changed);
    EXPECT_EQ(tree.Files(),
              (std::set<std::string>{"old.journal", "save/P_02.png", "src/a.png", "src/b.png"}));
}

// A journal that fails in the middle of a group stops the run before its
// next act: here the line that names the first copy's identity cannot be
// written, so that copy gets no name and the sidecars are not copied.
TEST(Undo, NoActOnceTheJournalFailed) {
    const TempStateHome home;
    const auto makeTree = [](TempTree& tree) {
        for (const char* name : {"src/IMG_1.JPG", "src/IMG_1.JPG.xmp", "src/IMG_1.xmp"})
            tree.File(name, name);
        tree.Folder("save");
    };
    const auto settings = [](const TempTree& tree) {
        RunSettings s = Settings(tree, 3, true);
        s.keepTogether = true;
        return s;
    };
    // Where the first copy's identity goes in the journal, as a run of the
    // same tree writes it.
    TempTree model;
    makeTree(model);
    RecordingHost modelHost;
    ASSERT_EQ(RunOnce(settings(model), modelHost).end, RunEnd::Completed);
    const std::string text = TempTree::Read(LastJournal(home).path);
    const std::size_t published = text.find("\npublished\t");
    ASSERT_NE(published, std::string::npos) << text;

    TempTree tree;
    makeTree(tree);
    ASSERT_EQ(tree.Root().size(), model.Root().size());
    const std::set<std::string> before = tree.Files();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The journal can grow no further than its lines up to there.
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {published + 1, published + 1};
        setrlimit(RLIMIT_FSIZE, &limit);
        RecordingHost host;
        _exit(RunOnce(settings(tree), host).end == RunEnd::Failed ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the run did not fail";
    EXPECT_EQ(tree.Files(), before);
    const Journal journal = LastJournal(home);
    EXPECT_FALSE(journal.complete);
    EXPECT_EQ(journal.acts.size(), 3u);
}

// An undo stopped mid-way ends after the act in progress; undoing the same
// run again finishes it.
TEST(Undo, StoppedUndoIsFinishedByUndoingAgain) {
    const TempStateHome home;
    TempTree tree;
    for (int i = 0; i < 150; ++i)
        tree.File("src/f" + std::to_string(i) + ".png", std::to_string(i));
    const TreeState before = StateOf(tree);
    RecordingHost host;
    ASSERT_EQ(RunOnce(Settings(tree, 3, false), host).doneCount, 150u);
    const Journal journal = LastJournal(home);

    CancelEvent cancel;
    StoppingHost stopping(cancel, 40);
    const UndoResult stopped = UndoJournal(journal, home.RunsFolder(), stopping, cancel);
    EXPECT_EQ(stopped.end, UndoEnd::Stopped);
    EXPECT_EQ(stopping.questions, 1);
    EXPECT_EQ(stopped.reverted, 40u);
    EXPECT_TRUE(stopped.left.empty());
    EXPECT_EQ(stopped.startNumber, 0u);  // the run is not undone yet

    const UndoResult finished = Undo(journal, home);
    EXPECT_EQ(finished.end, UndoEnd::Completed);
    EXPECT_EQ(finished.reverted, 110u);
    EXPECT_EQ(finished.notNeeded, 40u);
    EXPECT_TRUE(finished.left.empty());
    EXPECT_EQ(StateOf(tree), before);
}

// The undo of a run in modes 3 and 4 gives back the start number the run
// began with; other modes have none.
TEST(Undo, GivesBackTheStartNumberOfModesThreeAndFour) {
    for (const int mode : {1, 2, 3, 4}) {
        const TempStateHome home;
        TempTree tree;
        for (int i = 0; i < 3; ++i) tree.File("src/f" + std::to_string(i) + ".png");
        RunSettings settings = Settings(tree, mode, false);
        settings.sequence = 5;
        RecordingHost host;
        ASSERT_EQ(RunOnce(settings, host).doneCount, 3u);
        const UndoResult undo = Undo(LastJournal(home), home);
        EXPECT_EQ(undo.reverted, 3u) << mode;
        EXPECT_EQ(undo.startNumber, mode >= 3 ? 5u : 0u) << mode;
    }
}

// The run goes on without its journal, says so once, and a dry run keeps none.
TEST(RunJournal, UnwritableJournalDoesNotStopTheRun) {
    TempTree tree;
    tree.File("src/a.png");
    tree.File("src/b.png");
    const std::string notAFolder = tree.File("state");
    const TempStateHome home;
    setenv("XDG_STATE_HOME", notAFolder.c_str(), 1);
    RecordingHost host;
    const RunResult result = RunOnce(Settings(tree, 3, false), host);
    EXPECT_EQ(result.end, RunEnd::Completed);
    EXPECT_EQ(result.doneCount, 2u);
    ASSERT_EQ(host.journalProblems.size(), 1u);
    EXPECT_NE(host.journalProblems[0].find(notAFolder), std::string::npos);
}

TEST(RunJournal, DryRunKeepsNone) {
    const TempStateHome home;
    TempTree tree;
    tree.File("src/a.png");
    RunSettings settings = Settings(tree, 3, false);
    settings.dryRun = true;
    RecordingHost host;
    EXPECT_EQ(RunOnce(settings, host).doneCount, 1u);
    EXPECT_TRUE(JournalPaths(home.RunsFolder()).empty());
}

}  // namespace
}  // namespace tolvane
