/*
 * Checks how renaming builds a file's new name under modes 1 to 4 and how that name reaches the
 * disk. Each test makes files in a temporary tree, hands them to RenameOneFile or RenameGroup
 * together with an actions object, then compares the returned path, the files and the run's
 * sequence number with what it expects. Modes 1 and 2 search a per-file counter from 001, while
 * modes 3 and 4 draw from the sequence number, which the caller owns and passes by pointer so that
 * it carries over between files. In the dry-run tests one NameIndex serves both the actions and
 * the calls, since the disk itself does not change.
 */
#include "run/naming/group_name_builder.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "dated_photo.h"
#include "platform/file_ops.h"
#include "run/acts/disk_actions.h"
#include "run/acts/dry_run_actions.h"
#include "run/settings/run_settings.h"
#include "support/rename_one_file.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::PhotoTaken;
using test::RenameOneFile;
using test::RenameOutcome;
using test::TempTree;

// Shot moment of TempTree::kDefaultTime in the tests' time zone.
constexpr const char* kMoment = "20230815_143005";

// One rename of a single file: the sequence number it starts from and the one it must leave
// behind. The two are equal for modes 1 and 2, which number names without the run's sequence, and
// differ by one for modes 3 and 4 when the first name tried is free.
struct ModeCase {
    int mode;
    const char* file;  // relative to the tree
    const char* prefix;
    std::uint32_t sequence;
    const char* newName;  // relative to the tree
    std::uint32_t sequenceAfter;
};

class NameFormats : public testing::TestWithParam<ModeCase> {};

// Runs each case in a tree of its own, so the first candidate name is free and the counter of
// modes 1 and 2 stays at 001.
TEST_P(NameFormats, BuildsTheModesName) {
    const ModeCase& c = GetParam();
    TempTree tree;
    const std::string path = tree.File(c.file, "content");
    std::uint32_t sequence = c.sequence;
    DiskActions disk(tree.Root());
    const RenameOutcome outcome = RenameOneFile(path, c.mode, c.prefix, &sequence, "", disk);
    ASSERT_TRUE(outcome.ok) << ErrorText(outcome.error);
    EXPECT_EQ(outcome.newPath, tree.Path(c.newName));
    // Comparing the whole set of files, not just the new path, also shows that the old name is
    // gone and that nothing else was left behind.
    EXPECT_EQ(tree.Files(), (std::set<std::string>{c.newName}));
    EXPECT_EQ(TempTree::Read(tree.Path(c.newName)), "content");
    EXPECT_EQ(sequence, c.sequenceAfter);
}

// Mode 1 leaves the prefix out even when one is given, and mode 2 keeps its underscore when the
// prefix is empty. Sequence numbers are padded to two digits, so 7 gives 07 while 123 stays as it
// is, and 4294967295 wraps to 0 afterwards. Videos get VID_ between prefix and date. The extension
// keeps its case and is only the last part, so a.b.PNG ends in .PNG.
INSTANTIATE_TEST_SUITE_P(
    Modes, NameFormats,
    testing::Values(ModeCase{1, "a/IMG_1.jpg", "IMG", 7, "a/20230815_143005001.jpg", 7},
                    ModeCase{2, "a/IMG_1.jpg", "IMG", 7, "a/IMG_20230815_143005001.jpg", 7},
                    ModeCase{2, "a/IMG_1.jpg", "", 7, "a/_20230815_143005001.jpg", 7},
                    ModeCase{3, "a/IMG_1.jpg", "IMG", 7, "a/IMG_07.jpg", 8},
                    ModeCase{3, "a/IMG_1.jpg", "IMG", 123, "a/IMG_123.jpg", 124},
                    ModeCase{4, "a/IMG_1.jpg", "IMG", 7, "a/IMG_20230815_07.jpg", 8},
                    ModeCase{3, "a/IMG_1.jpg", "IMG", 4294967295u, "a/IMG_4294967295.jpg", 0},
                    ModeCase{2, "clip.mp4", "IMG", 7, "IMG_VID_20230815_143005001.mp4", 7},
                    ModeCase{1, "clip.MOV", "", 7, "VID_20230815_143005001.MOV", 7},
                    ModeCase{4, "clip.mp4", "T", 9, "T_VID_20230815_09.mp4", 10},
                    ModeCase{1, "a.b.PNG", "", 0, "20230815_143005001.PNG", 0}),
    [](const testing::TestParamInfo<ModeCase>& info) {
        // Several cases share a mode, so the index is what makes the test names unique, as
        // googletest requires: the first case becomes Case0Mode1.
        return "Case" + std::to_string(info.index) + "Mode" + std::to_string(info.param.mode);
    });

// JPEG files take their EXIF shot date; everything else, and a JPEG whose
// EXIF date is missing or unusable, the last-write time.
TEST(NameBuilder, ShotMomentFromExifThenLastWriteTime) {
    // The EXIF date lies in 2021 and the file's last-write time in 2023, so the year in the new
    // name tells which of the two was used.
    const std::string dated = PhotoTaken("2021:07:04 09:05:33");
    std::string damaged = dated;
    damaged[10] = 'X';  // the EXIF header of the first segment
    struct Case {
        const char* name;
        std::string content;
        const char* newName;
    };
    // The PNG row holds the same bytes as the dated JPEG yet gets the 2023 name, so the extension
    // decides whether EXIF is read. The later rows hold dates of the wrong shape (a slash for the
    // space, dots, blanks) or out of range (all zeros, month 13 with hour 99); each must fall back
    // to the last-write time, with no part of the bad text reaching the name.
    const Case cases[] = {
        {"a.jpg", dated, "20210704_090533001.jpg"},
        {"a.JPG", dated, "20210704_090533001.JPG"},
        {"a.jpeg", dated, "20210704_090533001.jpeg"},
        {"a.png", dated, "20230815_143005001.png"},
        {"a.jpg", damaged, "20230815_143005001.jpg"},
        {"a.jpg", "no picture", "20230815_143005001.jpg"},
        {"a.jpg", PhotoTaken("2021:07:04/09:05:33"), "20230815_143005001.jpg"},
        {"a.jpg", PhotoTaken(".hidden"), "20230815_143005001.jpg"},
        {"a.jpg", PhotoTaken(".."), "20230815_143005001.jpg"},
        {"a.jpg", PhotoTaken("."), "20230815_143005001.jpg"},
        {"a.jpg", PhotoTaken("0000:00:00 00:00:00"), "20230815_143005001.jpg"},
        {"a.jpg", PhotoTaken("                   "), "20230815_143005001.jpg"},
        {"a.jpg", PhotoTaken("2023:13:45 99:99:99"), "20230815_143005001.jpg"},
    };
    for (const Case& c : cases) {
        TempTree tree;
        const std::string path = tree.File(c.name, c.content);
        std::uint32_t sequence = 0;
        DiskActions disk(tree.Root());
        const RenameOutcome outcome = RenameOneFile(path, 1, "", &sequence, "", disk);
        ASSERT_TRUE(outcome.ok) << ErrorText(outcome.error);
        EXPECT_EQ(outcome.newPath, tree.Path(c.newName)) << c.name;
        EXPECT_EQ(tree.Files(), (std::set<std::string>{c.newName}));
    }
}

// With 001 and 002 taken, the search settles on 003. The sequence number stays at 5 because mode 1
// counts per file.
TEST(NameBuilder, PerFileCounterSkipsTakenNames) {
    TempTree tree;
    tree.File(std::string(kMoment) + "001.jpg", "old");
    tree.File(std::string(kMoment) + "002.jpg", "old");
    const std::string path = tree.File("new.jpg", "new");
    std::uint32_t sequence = 5;
    DiskActions disk(tree.Root());
    const RenameOutcome outcome = RenameOneFile(path, 1, "", &sequence, "", disk);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.newPath, tree.Path(std::string(kMoment) + "003.jpg"));
    EXPECT_EQ(TempTree::Read(tree.Path(std::string(kMoment) + "001.jpg")), "old");
    EXPECT_EQ(sequence, 5u);
}

// A counter need not end the stem: the names of a pattern with text after
// it are searched, resumed and freed where the counter stands.
TEST(NameBuilder, ACounterInsideTheStemSkipsTakenNamesAndResumes) {
    // The files on disk occupy counters 1 to 6 (P10_x to P60_x), and P00_x has a 0 in the
    // counter's place. The zero after the counter belongs to the fixed text, so the first free
    // name is P70_x, counter 7, and must not be read as number 70.
    TempTree tree;
    for (int n = 1; n <= 6; ++n) tree.File("P" + std::to_string(n) + "0_x.jpg");
    tree.File("P00_x.jpg");
    const NamePattern pattern(
        {{PieceKind::Text, "P", 0}, {PieceKind::Counter, {}, 1}, {PieceKind::Text, "0_x", 0}});
    const std::string first = tree.File("a.jpg");
    const std::string second = tree.File("b.jpg");
    ShotMoment shot;
    // The pattern has no date piece, so a default moment is enough: its value does not show in the
    // names.
    shot.moment.emplace();
    std::uint32_t sequence = 0;
    NameIndex names;
    DiskActions disk(tree.Root());
    // Both calls share one index, which lets the second resume where the first stopped. On failure
    // it returns an empty string, so the comparison that follows fails instead of reading
    // newPaths[0] from a failed outcome.
    const auto name = [&](const std::string& path) {
        const GroupOutcome outcome =
            RenameGroup({{path, ".jpg"}}, true, shot, pattern, &sequence, "", names, disk);
        EXPECT_TRUE(outcome.ok) << ErrorText(outcome.error);
        return outcome.ok ? outcome.newPaths[0] : std::string();
    };
    EXPECT_EQ(name(first), tree.Path("P70_x.jpg"));
    // The key is the text before the counter, the text after it with the extension, and the same 1
    // as in the pattern's counter piece. Counter 7 has just been used, so the search would go on
    // at 8.
    EXPECT_EQ(names.ResumePoint(tree.Root(), {"P", "0_x.jpg", 1}), 8u);
    // Moving a counter name away frees its counter for the next file.
    ASSERT_EQ(RenameNoReplace(tree.Path("P30_x.jpg"), tree.Path("moved.jpg")).status,
              ActStatus::Done);
    // The move above went straight to the file system, so the index has to be told. Without this
    // call the search would resume at 8 and not come back to the freed 3.
    names.Vacated(tree.Root(), "P30_x.jpg");
    EXPECT_EQ(name(second), tree.Path("P30_x.jpg"));
    EXPECT_EQ(sequence, 0u);
}

// Starting at 7, the numbers 07 and 08 are tried and found taken, and 09 is used. All three are
// spent, so the next file starts at 10, not at 8.
TEST(NameBuilder, EverySequenceCandidateTriedUsesANumber) {
    TempTree tree;
    tree.File("P_07.jpg", "old");
    tree.File("P_08.jpg", "old");
    const std::string path = tree.File("x.jpg", "new");
    std::uint32_t sequence = 7;
    DiskActions disk(tree.Root());
    const RenameOutcome outcome = RenameOneFile(path, 3, "P", &sequence, "", disk);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.newPath, tree.Path("P_09.jpg"));
    EXPECT_EQ(sequence, 10u);
}

// The save folder is given once with a trailing slash and once without, and both must mean the
// same folder. The two files share a shot moment, so the second copy must move on to 002 although
// its source lies in another folder. The sources keep their content because this is a copy.
TEST(NameBuilder, CopiesFromNestedFoldersIntoOneSaveFolder) {
    TempTree tree;
    const std::string first = tree.File("src/a/one.jpg", "1");
    const std::string second = tree.File("src/b/c/two.jpg", "2");
    const std::string save = tree.Folder("save");
    std::uint32_t sequence = 0;
    DiskActions disk(tree.Root(), save);
    ASSERT_TRUE(RenameOneFile(first, 2, "T", &sequence, save + "/", disk).ok);
    ASSERT_TRUE(RenameOneFile(second, 2, "T", &sequence, save, disk).ok);
    EXPECT_EQ(TempTree::Read(tree.Path("save/T_20230815_143005001.jpg")), "1");
    EXPECT_EQ(TempTree::Read(tree.Path("save/T_20230815_143005002.jpg")), "2");
    EXPECT_EQ(TempTree::Read(first), "1");
    EXPECT_EQ(TempTree::Read(second), "2");
}

// In every mode a file that already bears the name it would be given keeps
// it, untouched; modes 3 and 4 use up the number of that name.
TEST(NameBuilder, FileThatAlreadyHasItsNameKeepsIt) {
    // The file's own name must not count as taken by someone else. If it did, mode 1 would pass
    // over 001 and give 002, and repeating a run would keep renaming files that are already right.
    struct Case {
        int mode;
        std::string name;
        std::uint32_t sequenceAfter;
    };
    // The first eight characters of the moment, 20230815, are the date part that mode 4 uses.
    const std::string date = std::string(kMoment).substr(0, 8);
    const Case cases[] = {
        {1, std::string(kMoment) + "001.jpg", 7},
        {2, "P_" + std::string(kMoment) + "001.jpg", 7},
        {3, "P_07.jpg", 8},
        {4, "P_" + date + "_07.jpg", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TempTree tree;
        const std::string path = tree.File(c.name, "same");
        std::uint32_t sequence = 7;
        DiskActions disk(tree.Root());
        const RenameOutcome outcome = RenameOneFile(path, c.mode, "P", &sequence, "", disk);
        ASSERT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.newPath, path);
        EXPECT_EQ(sequence, c.sequenceAfter);
        EXPECT_EQ(tree.Files(), (std::set<std::string>{c.name}));
        EXPECT_EQ(TempTree::Read(path), "same");
    }
}

// Stands for another process that creates the chosen name just before the
// act: nothing checked earlier can be trusted, only the act itself.
class CompetingActions : public DiskActions {
public:
    // Keeps a reference to the tree, so the tree must outlive this object.
    CompetingActions(TempTree& tree, const std::string& save)
        : DiskActions(tree.Root(), save), m_tree(tree) {}
    // The competitor's file is made after the name was chosen and before the real rename, which
    // therefore meets an existing target and has to refuse it.
    ActResult Rename(const std::string& from, const std::string& to) override {
        Compete(to);
        return DiskActions::Rename(from, to);
    }
    ActResult Copy(const std::string& from, const std::string& to) override {
        Compete(to);
        return DiskActions::Copy(from, to);
    }
    // The full path the competitor took, empty until the first act. It also serves as the flag
    // that the race has already happened.
    std::string m_raced;

private:
    // Competes for the first name only. If it took every name offered, each retry would meet a new
    // competitor and the rename could not succeed.
    void Compete(const std::string& to) {
        if (!m_raced.empty()) return;
        m_raced = to;
        // The tree's File takes a path relative to the root, so the root and the slash after it
        // are cut off. With root /t, the target /t/src/n.jpg becomes src/n.jpg. The target must
        // therefore lie below the root.
        m_tree.File(to.substr(m_tree.Root().size() + 1), "competitor");
    }
    TempTree& m_tree;
};

// Covers both acts: without a save folder the file is renamed in place, with one it is copied. The
// competitor's content must survive, and the caller's file must still arrive under a different
// name.
TEST(NameBuilder, NameTakenJustBeforeTheActIsNeverOverwritten) {
    for (const bool copy : {false, true}) {
        TempTree tree;
        const std::string path = tree.File("src/x.jpg", "mine");
        const std::string save = copy ? tree.Folder("save") : "";
        CompetingActions actions(tree, save);
        std::uint32_t sequence = 0;
        const RenameOutcome outcome = RenameOneFile(path, 1, "", &sequence, save, actions);
        ASSERT_TRUE(outcome.ok) << ErrorText(outcome.error);
        EXPECT_EQ(TempTree::Read(actions.m_raced), "competitor");
        EXPECT_NE(outcome.newPath, actions.m_raced);
        EXPECT_EQ(TempTree::Read(outcome.newPath), "mine");
    }
}

// A failure changes no file. The run sequence number keeps only what the
// numbered modes used up: a name that was tried and refused (too long, or a
// save folder that is gone) used its number; a file that cannot be examined,
// an unknown mode or a refused prefix fails before any number is drawn.
TEST(NameBuilder, FailuresChangeNoFileAndUseUpOnlyTheNumbersTried) {
    // One tree serves all the cases, which works because a failure leaves x.jpg as it was; the
    // checks at the end of each round confirm that before the next begins.
    TempTree tree;
    const std::string path = tree.File("x.jpg", "mine");
    const std::string goneFolder = tree.Path("no-such-folder");
    DiskActions disk(tree.Root(), goneFolder);
    struct Case {
        const char* what;
        std::string path;
        int mode;
        std::string prefix;
        std::string save;
        std::uint32_t sequenceAfter;
    };
    // 300 characters exceed the 255-byte limit that common file systems set for one name, so the
    // system itself refuses the act after the name was built.
    const std::string longPrefix(300, 'p');
    // Modes 3 and 4 go from 7 to 8 once a name was tried, even though the act failed. Modes 1 and
    // 2 stay at 7 in the same situation, as their counter is not the run's. The first three rows
    // fail earlier and leave 7 even in mode 3.
    const Case cases[] = {
        {"file gone", tree.Path("missing.jpg"), 3, "P", "", 7},
        {"no such mode", path, 5, "P", "", 7},
        {"prefix leaves the folder", path, 3, "../P", "", 7},
        {"name refused, mode 3", path, 3, longPrefix, "", 8},
        {"name refused, mode 4", path, 4, longPrefix, "", 8},
        {"name refused, mode 2", path, 2, longPrefix, "", 7},
        {"save folder gone, mode 3", path, 3, "P", goneFolder, 8},
        {"save folder gone, mode 4", path, 4, "P", goneFolder, 8},
        {"save folder gone, mode 1", path, 1, "P", goneFolder, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint32_t sequence = 7;
        const RenameOutcome outcome =
            RenameOneFile(c.path, c.mode, c.prefix, &sequence, c.save, disk);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.error);
        EXPECT_EQ(sequence, c.sequenceAfter);
        EXPECT_EQ(tree.Files(), (std::set<std::string>{"x.jpg"}));
        EXPECT_EQ(TempTree::Read(path), "mine");
    }
}

// Mode 4 takes the date of the shot moment as its date part. An EXIF date cut
// short is no date-time, so the last-write date stands in and the date part
// is never empty.
TEST(NameBuilder, ModeFourDateFromTheExifDateElseTheLastWriteDate) {
    // Only the first row is a complete date-time. The second row already holds a full date plus
    // one digit of the hour, and still the whole value is dropped in favour of 2023-08-15 rather
    // than used in part.
    struct Case {
        const char* exifDate;
        const char* newName;
    };
    const Case cases[] = {
        {"2021:07:04 09:05:33", "P_20210704_07.jpg"},
        {"2021:07:04 0", "P_20230815_07.jpg"},
        {"2021:07:04", "P_20230815_07.jpg"},
        {"2021", "P_20230815_07.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exifDate);
        TempTree tree;
        const std::string path = tree.File("a.jpg", PhotoTaken(c.exifDate));
        std::uint32_t sequence = 7;
        DiskActions disk(tree.Root());
        const RenameOutcome outcome = RenameOneFile(path, 4, "P", &sequence, "", disk);
        ASSERT_TRUE(outcome.ok) << ErrorText(outcome.error);
        EXPECT_EQ(outcome.newPath, tree.Path(c.newName));
        EXPECT_EQ(sequence, 8u);
    }
}

// Mode 4 takes the date of the unit's moment as its date part, whatever the
// time of day; a video's number follows "VID_" and the date.
TEST(NameBuilder, ModeFourDatePartIsTheMomentsDate) {
    // Midnight and the last second of 1999 sit at the edges of a day, where a shift of the time by
    // even one second or a time zone could change the date in the name.
    struct Case {
        const char* file;
        CalendarTime wall;
        const char* newName;
    };
    const Case cases[] = {
        {"a.jpg", {2021, 7, 4, 9, 5, 33}, "P_20210704_07.jpg"},
        {"a.jpg", {2021, 7, 4, 0, 0, 0}, "P_20210704_07.jpg"},
        {"a.jpg", {1999, 12, 31, 23, 59, 59}, "P_19991231_07.jpg"},
        {"clip.mp4", {2021, 7, 4, 0, 0, 0}, "P_VID_20210704_07.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newName);
        TempTree tree;
        const std::string path = tree.File(c.file);
        std::uint32_t sequence = 7;
        NameIndex names;
        DiskActions disk(tree.Root());
        ShotMoment shot;
        // The moment is handed in directly, so the file's content and its last-write time play no
        // part in the expected date.
        shot.moment.emplace().wall = c.wall;
        const RenameOutcome outcome = RenameOneFile(path, shot, 4, "P", &sequence, "", names, disk);
        ASSERT_TRUE(outcome.ok) << ErrorText(outcome.error);
        EXPECT_EQ(outcome.newPath, tree.Path(c.newName));
        EXPECT_EQ(sequence, 8u);
    }
}

// Three digits are a minimum width, not a limit: after 999 the counter becomes 1000 with four
// digits. The final count of 1000 files is the 999 old ones plus the renamed one, so none was
// overwritten.
TEST(NameBuilder, PerFileCounterGoesPast999) {
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        TempTree tree;
        const std::string stem = std::string(mode == 2 ? "P_" : "") + kMoment;
        for (int n = 1; n <= 999; ++n) {
            char number[8];
            std::snprintf(number, sizeof number, "%03d", n);
            tree.File(stem + number + ".jpg", "old");
        }
        const std::string path = tree.File("new.jpg", "new");
        std::uint32_t sequence = 0;
        DiskActions disk(tree.Root());
        const RenameOutcome outcome = RenameOneFile(path, mode, "P", &sequence, "", disk);
        ASSERT_TRUE(outcome.ok) << ErrorText(outcome.error);
        EXPECT_EQ(outcome.newPath, tree.Path(stem + "1000.jpg"));
        EXPECT_EQ(TempTree::Read(outcome.newPath), "new");
        EXPECT_EQ(tree.Files().size(), 1000u);
    }
}

// A start number of "-1" is the last 32-bit number; the file after it wraps
// round to 00.
TEST(NameBuilder, StartNumberMinusOneThenTheNextFileGetsZero) {
    // 4294967295 is the largest 32-bit value, and adding one to an unsigned number of that size
    // gives 0, which is written with two digits as 00.
    TempTree tree;
    const std::string first = tree.File("a.jpg", "1");
    const std::string second = tree.File("b.jpg", "2");
    std::uint32_t sequence = ParseStartNumber("-1");
    DiskActions disk(tree.Root());
    EXPECT_EQ(RenameOneFile(first, 3, "P", &sequence, "", disk).newPath,
              tree.Path("P_4294967295.jpg"));
    EXPECT_EQ(sequence, 0u);
    EXPECT_EQ(RenameOneFile(second, 3, "P", &sequence, "", disk).newPath, tree.Path("P_00.jpg"));
    EXPECT_EQ(sequence, 1u);
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"P_4294967295.jpg", "P_00.jpg"}));
}

// Both files share a shot moment and nothing is renamed on disk, so 001 still looks free there
// when the second file comes. Only the shared index knows it is spoken for, which moves the second
// file on to 002.
TEST(DryRunActions, LaterProbesSeeNamesEarlierFilesWouldTake) {
    TempTree tree;
    const std::string first = tree.File("a.jpg", "1");
    const std::string second = tree.File("b.jpg", "2");
    NameIndex names;
    DryRunActions dry(names, tree.Root());
    std::uint32_t sequence = 0;
    const auto dryRun = [&](const std::string& path) {
        return RenameOneFile(path, ShotMomentOf(path, MomentRules(VideoTime::File)), 1, "",
                             &sequence, "", names, dry)
            .newPath;
    };
    EXPECT_EQ(dryRun(first), tree.Path(std::string(kMoment) + "001.jpg"));
    EXPECT_EQ(dryRun(second), tree.Path(std::string(kMoment) + "002.jpg"));
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"a.jpg", "b.jpg"}));
}

// A folder the index could not list when the run first needed it (here: it
// did not exist yet) holds names the index does not know: the dry run looks
// each one up on disk and passes over a taken one, as the real act would.
TEST(DryRunActions, ANameTakenInAFolderTheIndexCouldNotListIsPassedOver) {
    TempTree tree;
    const std::string folder = tree.Path("later");
    const std::string taken = std::string(kMoment) + "001.jpg";
    NameIndex names;
    // This question has to come before the folder exists: it makes the index try to list the
    // folder and fail. Files added below are then unknown to it, and a lookup in the index alone
    // would offer 001.
    EXPECT_FALSE(names.IsTaken(folder, taken));
    EXPECT_FALSE(names.Listed(folder));
    const std::string photo = tree.File("later/a.jpg", "1");
    tree.File("later/" + taken, "taken");
    DryRunActions dry(names, tree.Root());
    std::uint32_t sequence = 0;
    EXPECT_EQ(RenameOneFile(photo, ShotMomentOf(photo, MomentRules(VideoTime::File)), 1, "",
                            &sequence, "", names, dry)
                  .newPath,
              folder + "/" + std::string(kMoment) + "002.jpg");
}

// P_01.jpg is still on disk after the dry run gave it the name P_02.jpg, so only the index can
// tell that P_01.jpg would be free by then.
TEST(DryRunActions, ANameFreedByAnEarlierRenameIsFreeAgain) {
    TempTree tree;
    const std::string first = tree.File("P_01.jpg", "1");
    const std::string second = tree.File("z.jpg", "2");
    NameIndex names;
    DryRunActions dry(names, tree.Root());
    std::uint32_t sequence = 2;
    const auto dryRun = [&](const std::string& path) {
        return RenameOneFile(path, ShotMomentOf(path, MomentRules(VideoTime::File)), 3, "P",
                             &sequence, "", names, dry)
            .newPath;
    };
    ASSERT_EQ(dryRun(first), tree.Path("P_02.jpg"));
    // The first file used number 2 and moved the sequence on. Setting it back to 1 makes the
    // second file try exactly the name that was given up.
    sequence = 1;
    EXPECT_EQ(dryRun(second), tree.Path("P_01.jpg"));
}

}  // namespace
}  // namespace tolvane
