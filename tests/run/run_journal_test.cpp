#include "run/journal/run_journal.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "run/journal/journal_folder.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::TempTree;

JournalAct Rename(const std::string& from, const std::string& to, std::uint64_t inode) {
    JournalAct act;
    act.kind = ActKind::Rename;
    act.from = from;
    act.to = to;
    act.identity.device = 2049;
    act.identity.inode = inode;
    act.identity.size = 4096;
    act.identity.mtimeSeconds = -1;
    act.identity.mtimeNanoseconds = 999999999;
    act.identity.regular = true;
    return act;
}

JournalAct Copy(const std::string& from, const std::string& to) {
    JournalAct act;
    act.kind = ActKind::Copy;
    act.from = from;
    act.to = to;
    act.identity.size = 123456789012ull;
    act.identity.mtimeSeconds = 1692102605;
    act.identity.mtimeNanoseconds = 5;
    act.identity.regular = true;
    return act;
}

bool operator==(const JournalAct& a, const JournalAct& b) {
    return a.kind == b.kind && a.from == b.from && a.to == b.to && SameFile(a.identity, b.identity);
}

Journal ReadBack(const std::string& path) {
    Error error;
    const auto journal = ReadJournal(path, error);
    EXPECT_TRUE(journal) << ErrorText(error);
    return journal.value_or(Journal{});
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Paths come back byte for byte, whatever bytes their names hold.
class JournalPaths : public testing::TestWithParam<std::string> {};

// A run's clock shift is kept with its header, back or forward; a run
// without one writes no line for it.
TEST(Journal, ClockShiftComesBack) {
    for (const std::int64_t shift :
         {std::int64_t{0}, std::int64_t{-86400 - 90}, std::int64_t{3600}}) {
        SCOPED_TRACE(shift);
        TempTree tree;
        JournalHeader header;
        header.sourceDir = "/photos";
        header.shiftSeconds = shift;
        JournalWriter writer(header, tree.Path("runs"), nullptr);
        writer.Intend(Rename("/photos/a.jpg", "/photos/b.jpg", 7));
        writer.Finish();
        const Journal journal = ReadBack(writer.Path());
        EXPECT_EQ(journal.header.shiftSeconds, shift);
        EXPECT_EQ(journal.damagedLine, 0u);
        EXPECT_EQ(TempTree::Read(writer.Path()).find("shift\t") != std::string::npos, shift != 0);
    }
}

// A run's zone for moments known only in UTC is kept with its header as
// it was chosen; a run without one writes no line for it.
TEST(Journal, ZoneComesBack) {
    for (const std::string zone : {"", "auto", "-04:30", "America/New_York"}) {
        SCOPED_TRACE(zone);
        TempTree tree;
        JournalHeader header;
        header.sourceDir = "/photos";
        header.zone = zone;
        JournalWriter writer(header, tree.Path("runs"), nullptr);
        writer.Intend(Rename("/photos/a.jpg", "/photos/b.jpg", 7));
        writer.Finish();
        const Journal journal = ReadBack(writer.Path());
        EXPECT_EQ(journal.header.zone, zone);
        EXPECT_EQ(journal.damagedLine, 0u);
        EXPECT_EQ(TempTree::Read(writer.Path()).find("zone\t") != std::string::npos, !zone.empty());
    }
}

TEST_P(JournalPaths, ComeBackByteExact) {
    TempTree tree;
    const std::string name = GetParam();
    JournalHeader header;
    header.mode = 4;
    header.sourceDir = "/photos/" + name;
    header.saveDir = "/save " + name;
    JournalWriter writer(header, tree.Path("runs"), nullptr);
    const std::vector<JournalAct> acts = {Rename("/photos/" + name, "/photos/P_01" + name, 7),
                                          Copy("/photos/" + name + ".jpg", "/save/" + name)};
    for (const JournalAct& act : acts) writer.Intend(act);
    writer.Finish();

    const Journal journal = ReadBack(writer.Path());
    EXPECT_EQ(journal.header.mode, 4);
    EXPECT_EQ(journal.header.sourceDir, header.sourceDir);
    EXPECT_EQ(journal.header.saveDir, header.saveDir);
    EXPECT_FALSE(journal.header.started.empty());
    EXPECT_EQ(journal.damagedLine, 0u);
    ASSERT_EQ(journal.acts.size(), acts.size());
    for (std::size_t i = 0; i < acts.size(); ++i) EXPECT_TRUE(journal.acts[i] == acts[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Names, JournalPaths,
                         testing::Values("plain.jpg", "tab\there", "new\nline", "cr\rhere",
                                         "space and %41 percent", std::string("latin1 \xE9\xFF"),
                                         "中文.jpg", std::string("nul-free \x01\x7F")));

TEST(Journal, RefusedActIsNotListed) {
    TempTree tree;
    JournalWriter writer({}, tree.Path("runs"), nullptr);
    writer.Intend(Rename("/a/x.jpg", "/a/P_01.jpg", 1));
    writer.Refused("/a/P_01.jpg");
    writer.Intend(Rename("/a/x.jpg", "/a/P_02.jpg", 1));
    writer.Finish();
    const Journal journal = ReadBack(writer.Path());
    ASSERT_EQ(journal.acts.size(), 1u);
    EXPECT_EQ(journal.acts[0].to, "/a/P_02.jpg");
}

// A batch of acts is listed before any of them happens: a refused line
// takes out the act with its target, wherever it stands in the batch.
TEST(Journal, RefusedActInsideABatchIsNotListed) {
    TempTree tree;
    JournalWriter writer({}, tree.Path("runs"), nullptr);
    writer.Intend(Rename("/a/1.jpg", "/a/P_01.jpg", 1));
    writer.Intend(Rename("/a/2.jpg", "/a/P_02.jpg", 2));
    writer.Intend(Rename("/a/3.jpg", "/a/P_03.jpg", 3));
    writer.Sync();
    EXPECT_EQ(writer.SyncedActs(), 3u);
    writer.Refused("/a/P_02.jpg");
    writer.Refused("/a/P_09.jpg");  // listed nowhere: a damaged line
    writer.Finish();
    const Journal journal = ReadBack(writer.Path());
    ASSERT_EQ(journal.acts.size(), 2u);
    EXPECT_EQ(journal.acts[0].to, "/a/P_01.jpg");
    EXPECT_EQ(journal.acts[1].to, "/a/P_03.jpg");
    EXPECT_EQ(journal.damagedLine, 10u);
}

// The acts planned for a group come back with their group, a refused one
// among the group's refused acts; acts listed later, outside any group line,
// have none. A journal resumed after its run died goes on from its last
// whole line, and once settled, nothing follows.
TEST(Journal, GroupsComeBackAndAResumedJournalIsSettled) {
    TempTree tree;
    std::string path;
    {
        JournalWriter writer({}, tree.Path("runs"), nullptr);
        writer.Group(2);
        writer.Intend(Rename("/a/1.jpg", "/a/P_01.jpg", 1));
        writer.Intend(Rename("/a/1.xmp", "/a/P_01.xmp", 2));
        writer.Group(2);
        writer.Intend(Rename("/a/2.jpg", "/a/P_02.jpg", 3));
        writer.Intend(Rename("/a/2.xmp", "/a/P_02.xmp", 4));
        writer.Intend(Rename("/a/3.jpg", "/a/P_03.jpg", 5));
        writer.Sync();
        writer.Refused("/a/P_02.xmp");
        writer.Intend(Rename("/a/P_01.jpg", "/a/1.jpg", 1));  // taken back
        writer.Sync();
        path = writer.Path();
    }
    std::ofstream(path, std::ios::binary | std::ios::app) << "rename\t4.jpg";  // cut off
    Journal journal = ReadBack(path);
    EXPECT_FALSE(journal.complete);
    std::vector<std::uint32_t> groups;
    for (const JournalAct& act : journal.acts) groups.push_back(act.group);
    EXPECT_EQ(groups, (std::vector<std::uint32_t>{1, 1, 2, 0, 0}));
    ASSERT_EQ(journal.refusedInGroups.size(), 1u);
    EXPECT_EQ(journal.refusedInGroups[0].to, "/a/P_02.xmp");
    EXPECT_EQ(journal.refusedInGroups[0].group, 2u);

    const std::string text = TempTree::Read(path);
    {
        JournalWriter writer(journal.header, {}, nullptr);
        ASSERT_TRUE(writer.Resume(path, text.rfind('\n') + 1));
        // Held as its writer holds it: a second writer cannot have it.
        JournalWriter second(journal.header, {}, nullptr);
        EXPECT_FALSE(second.Resume(path, text.size()));
        writer.Intend(Rename("/a/P_02.jpg", "/a/2.jpg", 3));
        writer.Sync();
        writer.Settled();
    }
    std::ofstream(path, std::ios::binary | std::ios::app) << "rename\ta\tb\t1\t1\t1\t1.000000000\n";
    journal = ReadBack(path);
    EXPECT_TRUE(journal.settled);
    EXPECT_FALSE(journal.complete);
    ASSERT_EQ(journal.acts.size(), 6u);
    EXPECT_EQ(journal.acts.back().to, "/a/2.jpg");
    EXPECT_NE(journal.damagedLine, 0u);
}

// A last line without its line end was being written when the process
// ended: its act never began. A line that cannot be read ends the list.
FileIdentity Made(std::uint64_t inode, std::uint64_t size) {
    FileIdentity identity;
    identity.device = 2049;
    identity.inode = inode;
    identity.size = size;
    identity.mtimeSeconds = 1692102605;
    identity.mtimeNanoseconds = 123456789;
    return identity;
}

// The files a fallback makes are named before they exist, in the folder of
// their act's target, and identified once they do; a name the process died
// before identifying comes back without identity.
TEST(Journal, ScratchFilesComeBackWithTheirActsFolder) {
    TempTree tree;
    JournalHeader header;
    header.sourceDir = "/photos";
    header.saveDir = "/save";
    JournalWriter writer(header, tree.Path("runs"), nullptr);
    writer.Intend(Rename("/photos/a/x.jpg", "/photos/a/P_01.jpg", 1));
    writer.Intend(Copy("/photos/a/y.jpg", "/save/b/P_02.jpg"));
    writer.Sync();
    EXPECT_TRUE(writer.Creating("/photos/a/P_01.jpg", false, "P_01.jpg"));
    writer.Created("/photos/a/P_01.jpg", false, "P_01.jpg", Made(7, 0));
    EXPECT_TRUE(writer.Creating("/save/b/P_02.jpg", true, ".tolvane-copy-9-0"));
    EXPECT_TRUE(writer.Creating("/save/b/P_02.jpg", true, ".tolvane-copy-9-1"));
    writer.Created("/save/b/P_02.jpg", true, ".tolvane-copy-9-1", Made(8, 0));
    EXPECT_TRUE(writer.Creating("/save/b/P_02.jpg", true, "P_02.jpg"));

    const Journal journal = ReadBack(writer.Path());
    EXPECT_EQ(journal.damagedLine, 0u);
    EXPECT_EQ(journal.acts.size(), 2u);
    ASSERT_EQ(journal.scratch.size(), 4u);
    const struct {
        std::string path;
        bool belowSave, claim, identified;
        std::uint64_t inode;
    } expected[] = {{"/photos/a/P_01.jpg", false, true, true, 7},
                    {"/save/b/.tolvane-copy-9-0", true, false, false, 0},
                    {"/save/b/.tolvane-copy-9-1", true, false, true, 8},
                    {"/save/b/P_02.jpg", true, true, false, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        const ScratchFile& file = journal.scratch[i];
        EXPECT_EQ(file.path, expected[i].path) << i;
        EXPECT_EQ(file.belowSave, expected[i].belowSave) << i;
        EXPECT_EQ(file.claim, expected[i].claim) << i;
        EXPECT_EQ(file.identified, expected[i].identified) << i;
        EXPECT_EQ(file.identity.inode, expected[i].inode) << i;
    }
    EXPECT_EQ(journal.scratch[0].identity.mtimeNanoseconds, 123456789);
    // Only the name of the last line is one the process may have died creating.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(journal.scratch[i].lastWord, i == 3) << i;
}

// A scratch line of no listed act, or whose name leaves the target's
// folder, cannot be read.
TEST(Journal, ScratchLinesOutsideTheirActsAreDamaged) {
    const std::string head =
        "tolvane journal 2\nstarted\tx\nmode\t1\nsource\t/p\nsave\t\n"
        "rename\ta.jpg\tb.jpg\t1\t2\t3\t4.000000000\n";
    for (const std::string line :
         {"scratch\tc.jpg\tc.jpg\n", "scratch\tb.jpg\t../b.jpg\n", "scratch\tb.jpg\t..\n",
          "scratch\tb.jpg\tb.jpg\t1\t2\t0\tnot-a-time\n"}) {
        TempTree tree;
        const std::string path = tree.File("j.journal", head + line + "end\n");
        const Journal journal = ReadBack(path);
        EXPECT_EQ(journal.damagedLine, 7u) << line;
        EXPECT_TRUE(journal.scratch.empty()) << line;
        EXPECT_FALSE(journal.complete) << line;
    }
}

TEST(Journal, CutOffAndDamagedLines) {
    TempTree tree;
    JournalWriter writer({}, tree.Path("runs"), nullptr);
    writer.Intend(Rename("/a/1.jpg", "/a/P_01.jpg", 1));
    writer.Intend(Rename("/a/2.jpg", "/a/P_02.jpg", 2));
    writer.Finish();
    const std::string text = TempTree::Read(writer.Path());
    const std::string path = tree.Path("journal");

    const std::size_t secondActEnd = text.find('\n', text.rfind("rename\t"));
    WriteText(path, text.substr(0, secondActEnd));
    Journal journal = ReadBack(path);
    ASSERT_EQ(journal.acts.size(), 1u);
    EXPECT_EQ(journal.damagedLine, 0u);

    const std::size_t secondAct = text.rfind("rename\t");
    WriteText(path, text.substr(0, secondAct) + "rename\t%ZZ\t/b\t1\t2\t3\t4.000000000\n" +
                        text.substr(secondAct));
    journal = ReadBack(path);
    ASSERT_EQ(journal.acts.size(), 1u);
    EXPECT_EQ(journal.acts[0].to, "/a/P_01.jpg");
    EXPECT_EQ(journal.damagedLine, 7u);
}

TEST(Journal, OtherFilesAreNoJournals) {
    TempTree tree;
    Error error;
    EXPECT_FALSE(ReadJournal(tree.File("photo.jpg", "\xFF\xD8"), error));
    EXPECT_EQ(error, Error::Of(Error::Kind::NotAJournal));
    EXPECT_FALSE(ReadJournal(tree.File("empty", ""), error));
    EXPECT_FALSE(ReadJournal(tree.Path("missing"), error));
    EXPECT_EQ(error, Error::System(ENOENT));
}

// Journals of one second get distinct names and are listed in the order
// they were made; nothing is created before the first act.
TEST(Journal, NamesAreUniqueAndOrdered) {
    TempTree tree;
    EXPECT_EQ(LastJournalPath(tree.Path("runs")), "");
    std::vector<std::unique_ptr<JournalWriter>> writers;
    std::vector<std::string> made;
    for (int i = 0; i < 12; ++i) {
        writers.push_back(
            std::make_unique<JournalWriter>(JournalHeader{}, tree.Path("runs"), nullptr));
        EXPECT_TRUE(writers.back()->Path().empty());
        writers.back()->Intend(Rename("/a", "/b" + std::to_string(i), 1));
        writers.back()->Sync();
        made.push_back(writers.back()->Path());
    }
    const std::vector<std::string> listed = tolvane::JournalPaths(tree.Path("runs"));
    EXPECT_EQ(listed, made);
    EXPECT_EQ(LastJournalPath(tree.Path("runs")), made.back());
}

// A journal that cannot be written is said once, and nothing fails.
TEST(Journal, UnwritableFolderIsSaidOnce) {
    TempTree tree;
    const std::string notAFolder = tree.File("state");
    std::vector<std::string> problems;
    JournalWriter writer({}, notAFolder + "/runs",
                         [&](const std::string& path, const Error& error) {
                             problems.push_back(path + ": " + ErrorText(error));
                         });
    writer.Intend(Rename("/a/1.jpg", "/a/P_01.jpg", 1));
    writer.Refused("/a/P_01.jpg");
    writer.Intend(Rename("/a/2.jpg", "/a/P_02.jpg", 2));
    writer.Finish();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(notAFolder), std::string::npos);
    EXPECT_TRUE(writer.Path().empty());
}

// A journal that fails once it exists (here: the file size limit) is said
// once, with its path, and is broken from then on: no act may happen.
TEST(Journal, FailingOnceItExistsIsSaidOnce) {
    TempTree tree;
    std::vector<std::string> problems;
    JournalWriter writer({}, tree.Path("runs"), [&](const std::string& path, const Error& error) {
        problems.push_back(path + ": " + ErrorText(error));
    });
    ASSERT_TRUE(writer.Intend(Rename("/a/1.jpg", "/a/P_01.jpg", 1)));
    ASSERT_TRUE(writer.Sync());
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto savedSignal = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = std::filesystem::file_size(writer.Path()) + 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool listed = writer.Intend(Rename("/a/2.jpg", "/a/P_02.jpg", 2)) && writer.Sync();
    const bool listedAfter = writer.Intend(Rename("/a/3.jpg", "/a/P_03.jpg", 3)) && writer.Sync();
    writer.Finish();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);

    EXPECT_FALSE(listed);
    EXPECT_FALSE(listedAfter);
    EXPECT_TRUE(writer.Broken());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind(writer.Path() + ": ", 0), 0u) << problems[0];
}

// A run keeps the newest 100 journals and every journal of the last 90
// days, and removes the rest.
TEST(Journal, PruningKeepsTheNewestAndTheRecent) {
    TempTree tree;
    constexpr std::time_t kNow = 1800000000;
    constexpr std::time_t kDay = 24 * 60 * 60;
    struct Made {
        std::string path;
        bool kept;
    };
    std::vector<Made> made;
    // 130 journals, oldest first: 20 a year old (but the sixth written two
    // days ago), 90 of 100 days ago, then 20 of this week. The newest 100 are
    // the 20 recent and 80 of 100 days ago.
    for (int i = 0; i < 130; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "runs/2026%04dT000000Z.journal", i + 100);
        const std::time_t age = i == 5    ? 2 * kDay
                                : i < 20  ? 365 * kDay
                                : i < 110 ? 100 * kDay
                                          : 2 * kDay;
        made.push_back({tree.File(name, "tolvane journal 2\n", kNow - age + i), i >= 30 || i == 5});
    }
    const std::string other = tree.File("runs/notes.txt", "", kNow - 365 * kDay);
    PruneJournals(tree.Path("runs"), kNow);
    for (const Made& journal : made)
        EXPECT_EQ(std::filesystem::exists(journal.path), journal.kept) << journal.path;
    EXPECT_TRUE(std::filesystem::exists(other));

    // Under 100 journals, however old, all stay.
    TempTree few;
    for (int i = 0; i < 100; ++i)
        few.File("runs/2020" + std::to_string(1000 + i) + "T000000Z.journal", "", 0);
    PruneJournals(few.Path("runs"), kNow);
    EXPECT_EQ(few.Files().size(), 100u);
}

}  // namespace
}  // namespace tolvane
