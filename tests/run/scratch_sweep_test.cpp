#include "run/journal/scratch_sweep.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <ctime>

#include <memory>

#include "platform/file_ops.h"
#include "platform/unique_fd.h"
#include "run/journal/run_journal.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::TempTree;

// A journal whose run made one file under a name of its own; what the
// next run over some folder does with it.
struct SweepCase {
    const char* name;
    bool claim;        // the claim on the act's target, else a hidden copy
    bool identified;   // its identity was written
    bool laterLine;    // the journal goes on after it
    bool ended;        // the run wrote its end
    bool writerAlive;  // the run still writes its journal
    bool otherFolder;  // the next run is over a folder apart from the run's
    bool writtenInto;  // the file was written into since
    bool replaced;     // another file took its name since
    bool old;          // the file was last written long before the journal
    bool removed;
};

void PrintTo(const SweepCase& c, std::ostream* out) { *out << c.name; }

std::string CaseName(const testing::TestParamInfo<SweepCase>& info) { return info.param.name; }

void WrittenNow(const std::string& path) {
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0);
}

class Sweep : public testing::TestWithParam<SweepCase> {};

TEST_P(Sweep, RemovesOnlyTheFileADeadRunMade) {
    const SweepCase& c = GetParam();
    TempTree tree;
    const std::string runs = tree.Path("runs");
    const std::string source = tree.Folder("src");
    const std::string save = tree.Folder("save/sub");
    tree.File("src/x.jpg", "photo");
    JournalHeader header;
    header.sourceDir = source;
    header.saveDir = tree.Path("save");
    auto writer = std::make_unique<JournalWriter>(header, runs, nullptr);
    JournalAct act;
    act.kind = c.claim ? ActKind::Rename : ActKind::Copy;
    act.from = source + "/x.jpg";
    act.to = c.claim ? source + "/P_01.jpg" : save + "/P_01.jpg";
    ASSERT_TRUE(writer->Intend(act) && writer->Sync());
    const std::string name = c.claim ? "P_01.jpg" : ".tolvane-copy-1-0";
    const std::string relative = c.claim ? "src/P_01.jpg" : "save/sub/.tolvane-copy-1-0";
    const std::string path = tree.Path(relative);
    ASSERT_TRUE(writer->Creating(act.to, !c.claim, name));
    // A hidden copy is written into only once its identity is written.
    tree.File(relative, c.claim || !c.identified ? "" : "part");
    if (!c.old) WrittenNow(path);
    FileIdentity made;
    ASSERT_TRUE(IdentityOf(path, made));
    if (c.identified) {
        ASSERT_TRUE(writer->Created(act.to, !c.claim, name, made));
    }
    if (c.laterLine) {
        ASSERT_TRUE(writer->Creating(act.to, !c.claim, ".tolvane-copy-1-1"));
    }
    if (c.ended) writer->Finish();
    if (!c.writerAlive) writer.reset();
    if (c.writtenInto) {
        tree.File(relative, "mine");
        if (!c.old) WrittenNow(path);
    }
    if (c.replaced) {
        const std::string mine = tree.File("mine", "");
        ASSERT_EQ(std::rename(mine.c_str(), path.c_str()), 0);
    }

    const std::string next = c.otherFolder ? tree.Folder("elsewhere") : source;
    EXPECT_EQ(SweepScratch(runs, next, ""), c.removed ? 1u : 0u);
    EXPECT_EQ(PathExists(path), !c.removed);
    EXPECT_TRUE(PathExists(source + "/x.jpg"));
}

const SweepCase kSweepCases[] = {
    // name                 claim  ident  later  ended  alive  other  into   repl   old    removed
    {"Claim", true, true, false, false, false, false, false, false, false, true},
    {"HiddenCopy", false, true, false, false, false, false, false, false, false, true},
    {"ClaimOfAnyTime", true, true, true, false, false, false, false, false, true, true},
    // Written into since: no claim any more; a hidden copy is still the run's.
    {"ClaimWrittenInto", true, true, false, false, false, false, true, false, false, false},
    {"HiddenCopyWrittenInto", false, true, false, false, false, false, true, false, false, true},
    {"ClaimReplaced", true, true, false, false, false, false, false, true, false, false},
    {"HiddenCopyReplaced", false, true, false, false, false, false, false, true, false, false},
    // The process died creating it: named last, without identity.
    {"ClaimBeingMade", true, false, false, false, false, false, false, false, false, true},
    {"HiddenCopyBeingMade", false, false, false, false, false, false, false, false, false, true},
    {"ClaimNamedNotLast", true, false, true, false, false, false, false, false, false, false},
    {"ClaimNamedLastButOld", true, false, false, false, false, false, false, false, true, false},
    {"ClaimNamedLastNotEmpty", true, false, false, false, false, false, true, false, false, false},
    {"RunThatEnded", true, true, false, true, false, false, false, false, false, false},
    {"RunStillGoing", true, true, false, false, true, false, false, false, false, false},
    {"RunOverOtherFolders", true, true, false, false, false, true, false, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, Sweep, testing::ValuesIn(kSweepCases), CaseName);

// A run over a folder that holds the run's, or over the run's spelled another way,
// reaches its files too.
TEST(Sweep, FoldersOverlapEitherWay) {
    for (const bool throughParent : {false, true}) {
        TempTree tree;
        const std::string source = tree.Folder("card/src");
        tree.File("card/src/x.jpg", "photo");
        {
            JournalHeader header;
            header.sourceDir = source;
            JournalWriter writer(header, tree.Path("runs"), nullptr);
            JournalAct act;
            act.from = source + "/x.jpg";
            act.to = source + "/P_01.jpg";
            ASSERT_TRUE(writer.Intend(act) && writer.Sync());
            ASSERT_TRUE(writer.Creating(act.to, false, "P_01.jpg"));
            FileIdentity made;
            ASSERT_TRUE(IdentityOf(tree.File("card/src/P_01.jpg", ""), made));
            writer.Created(act.to, false, "P_01.jpg", made);
        }
        const std::string next = throughParent ? tree.Path("card") : source + "/./";
        EXPECT_EQ(SweepScratch(tree.Path("runs"), next, ""), 1u) << next;
        EXPECT_FALSE(PathExists(source + "/P_01.jpg"));
    }
}

// A journal left empty by a run that died before its first line lists
// nothing, and goes with the next sweep once no process holds it; any
// other file is left.
TEST(Sweep, RemovesTheEmptyJournalsOfDeadRuns) {
    struct Case {
        const char* name;
        const char* content;
        bool old;     // made long ago
        bool locked;  // a process writes it now
        bool removed;
    };
    const Case cases[] = {
        {"20260101T000001Z.journal", "", true, false, true},
        {"20260101T000002Z.journal", "tolvane jour", true, false, true},
        {"20260101T000003Z.journal", "", false, false, false},
        {"20260101T000004Z.journal", "", true, true, false},
        {"20260101T000005Z.journal", "not a journal\n", true, false, false},
    };
    TempTree tree;
    std::vector<UniqueFd> locks;
    for (const Case& c : cases) {
        const std::string path = tree.File("runs/" + std::string(c.name), c.content,
                                           c.old ? std::time(nullptr) - 3600 : std::time(nullptr));
        if (c.locked) {
            locks.emplace_back(open(path.c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(flock(locks.back().Get(), LOCK_EX | LOCK_NB), 0);
        }
    }
    SweepScratch(tree.Path("runs"), tree.Path("src"), "");
    for (const Case& c : cases)
        EXPECT_EQ(PathExists(tree.Path("runs/" + std::string(c.name))), !c.removed) << c.name;
}

}  // namespace
}  // namespace tolvane
