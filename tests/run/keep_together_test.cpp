// Files that share a stem, named as one: whole runs over folder layouts of
// cameras, phones and photo editors, with raw and HEIF photos among the
// formats collected.
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>

#include "dated_photo.h"
#include "exif/exif_tags.h"
#include "platform/path_parts.h"
#include "recording_host.h"
#include "run/journal/run_undo.h"
#include "run/rename_run.h"
#include "run/texts/run_texts.h"
#include "support/jpeg_file.h"
#include "support/temp_tree.h"
#include "watched_disk.h"

namespace tolvane {
namespace {

using test::PhotoTaken;
using test::RecordingHost;
using test::TempTree;
using test::WatchedDisk;

// Expected names of files without an EXIF date are built with this from the modification time the
// tree gives them. The moment is converted in the local time zone, so the expectation shifts with
// the machine's zone; the result is fifteen characters, such as 20230815_143005.
std::string LocalMoment(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &tm);
    return text;
}

// The acts of the disk; the n-th act (from 1) fails, or finds its name taken
// by another process that writes a file there just before it.
class InjectedActions : public WatchedDisk {
public:
    using WatchedDisk::WatchedDisk;
    // Renames and copies go through the same counter, so an act's number is its place among both
    // kinds together. A failing act returns EIO without touching the disk.
    ActResult Rename(const std::string& from, const std::string& to) override {
        return Next(to) ? WatchedDisk::Rename(from, to) : ActResult{ActStatus::Failed, EIO};
    }
    ActResult Copy(const std::string& from, const std::string& to) override {
        return Next(to) ? WatchedDisk::Copy(from, to) : ActResult{ActStatus::Failed, EIO};
    }

    // Zero switches an injection off: the counter is raised before it is compared, so it is at
    // least 1 by then.
    int failAct = 0;
    int takeAct = 0;
    // Path where the foreign file was written; empty until the act numbered takeAct is reached.
    std::string intruder;

private:
    // Counts the act, then plants the foreign file if this is the act to disturb. With takeAct 2
    // the first act runs normally, and the second finds its target freshly occupied.
    bool Next(const std::string& to) {
        ++m_acts;
        if (m_acts == takeAct) {
            intruder = to;
            std::ofstream(to) << "someone else's";
        }
        // A taken name still answers true, so the real act goes ahead and meets the foreign file
        // on disk; the run then sees the disk's own answer, not an invented one.
        return m_acts != failAct;
    }

    int m_acts = 0;
};

// What one run leaves to check. The journal path stays empty after a dry run, which has no disk to
// take it from.
struct Loop {
    RunResult result;
    RecordingHost host;
    std::string journal;
};

// A whole run keeping files together over the source's files, with raw and
// HEIF photos among the formats collected, acting on disk; a dry run when
// disk is null.
Loop RunTogether(const RunSettings& settings, InjectedActions* disk) {
    // Works on a copy, so the caller's settings can serve the dry run, the real run and the rerun
    // in turn. Whatever dryRun the caller set is overridden by the presence of a disk.
    RunSettings run = settings;
    run.photoFormats = PhotoFormats::More;
    run.dryRun = disk == nullptr;
    Loop loop;
    CFileList files;
    CancelEvent cancel;
    if (!disk) {
        loop.result = RunRename(run, cancel, files, loop.host);
        return loop;
    }
    loop.result = RunRename(run, cancel, files, loop.host, *disk);
    // Taken after the run and copied into the result, so the journal can be found without going
    // back to the disk object.
    loop.journal = disk->journalPath;
    return loop;
}

// One file to create under src/. A file without a date gets plain text as its content, so the run
// has to date it by its modification time.
struct FileSpec {
    std::string name;
    std::string exifDate;  // empty: no EXIF record
};

// Each name must begin with the stem: the test cuts the stem's length off the front of the name to
// get the tail that has to survive the renaming.
struct GroupSpec {
    std::string stem;                // the files' stem now
    std::vector<std::string> names;  // every member and sidecar
    std::string newStem;             // empty: any, as long as it is one
};

// The rows fill this by position, so a field added or moved here shifts the values in them. The
// title becomes part of the test's name and must be unique and made of letters and digits.
struct Layout {
    const char* title;
    std::vector<FileSpec> files;
    std::vector<GroupSpec> groups;
    std::vector<std::string> leftAlone;  // every other file keeps its name
    // Cast to NamingMode. For a shot at kShot the rows expect 20230815_143005001 in mode 1,
    // P_20230815_143005001 in mode 2, P_01 in mode 3 and P_20230815_01 in mode 4.
    int mode = 1;
    bool copy = false;
    bool video = false;
    std::uint32_t members = 0;  // photos and videos named
    std::uint32_t sidecars = 0;
    std::uint32_t collectedLeftAlone = 0;
};

// The same moment twice, as EXIF writes it and as names carry it; change both together. It has no
// UTC offset, so the expected stem does not depend on the local time zone.
const std::string kShot = "2023:08:15 14:30:05";
const std::string kShotStem = "20230815_143005";

// Maps paths relative to the tree, such as src/IMG_0001.JPG, to the files' contents, for those
// whose path starts with the given text. Empty text matches the whole tree; folders do not appear.
std::map<std::string, std::string> Contents(const TempTree& tree, const std::string& below) {
    std::map<std::string, std::string> contents;
    for (const std::string& file : tree.Files())
        if (file.rfind(below, 0) == 0) contents[file] = TempTree::Read(tree.Path(file));
    return contents;
}

class KeptTogether : public testing::TestWithParam<Layout> {};

// Every member and sidecar of a group ends under one stem, by a real run
// and the same by a dry run; no file is lost or replaced; files of a split
// pair and sidecars of no group stay; the undo restores every name; a run
// again over named files changes nothing.
TEST_P(KeptTogether, EveryGroupEndsUnderOneStem) {
    const Layout& c = GetParam();
    TempTree tree;
    // The content ends with the file's own name, which makes it unique within the row. That is how
    // a file is recognised after its name has changed.
    for (const FileSpec& file : c.files)
        tree.File("src/" + file.name,
                  (file.exifDate.empty() ? "" : PhotoTaken(file.exifDate)) + "file " + file.name);
    tree.Folder("save");
    RunSettings settings;
    settings.sourceDir = tree.Path("src");
    if (c.copy) settings.saveDir = tree.Path("save");
    settings.mode = static_cast<NamingMode>(c.mode);
    settings.prefix = "P";
    settings.sequence = 1;
    settings.renameVideo = c.video;
    settings.keepTogether = true;
    const auto before = Contents(tree, "src/");

    // The dry run has to come first, while the files still have their old names. Comparing the
    // whole tree afterwards also catches a file it might have written outside src/.
    const Loop dry = RunTogether(settings, nullptr);
    EXPECT_EQ(Contents(tree, ""), before);
    InjectedActions acts(settings);
    const Loop run = RunTogether(settings, &acts);
    ASSERT_EQ(run.result.end, RunEnd::Completed) << run.host.failureReason;
    EXPECT_EQ(run.result.doneCount, c.members);
    EXPECT_EQ(run.result.sidecarsMoved, c.sidecars);
    EXPECT_EQ(run.result.leftAlone, c.collectedLeftAlone);
    // Compares the reported pairs of old and new path in order, so the dry run must announce the
    // same names in the same sequence as the real one.
    EXPECT_EQ(dry.host.done, run.host.done);

    // Where each file's content is now.
    const std::string target = c.copy ? "save/" : "src/";
    // Turned round, from content to present name, so that each original file can be looked up. A
    // content met twice means that a file was duplicated.
    std::map<std::string, std::string> placeOf;
    for (const auto& [path, content] : Contents(tree, target)) {
        EXPECT_FALSE(placeOf.count(content)) << "two files hold " << content;
        placeOf[content] = NameOf(path);
    }
    if (c.copy) {
        EXPECT_EQ(Contents(tree, "src/"), before);
    }
    std::set<std::string> grouped;
    for (const GroupSpec& group : c.groups) {
        std::set<std::string> stems;
        for (const std::string& name : group.names) {
            grouped.insert(name);
            // The lookup throws if a group names a file that the row does not create, so a
            // misspelt row cannot pass unnoticed.
            const std::string& content = before.at("src/" + name);
            // Must come before the indexing below, which would insert an empty name for a missing
            // file.
            ASSERT_TRUE(placeOf.count(content)) << name << " is lost";
            const std::string& now = placeOf[content];
            // For stem IMG_0001 and file IMG_0001.JPG.xmp the tail is .JPG.xmp. If the file is now
            // 20230815_143005001.JPG.xmp, cutting that tail off leaves the stem
            // 20230815_143005001.
            const std::string tail = name.substr(group.stem.size());
            // Guards the subtraction of unsigned sizes that follows, which would wrap round for a
            // name shorter than its tail, and rules out an empty stem.
            ASSERT_GT(now.size(), tail.size()) << now;
            ASSERT_EQ(now.substr(now.size() - tail.size()), tail) << name << " -> " << now;
            stems.insert(now.substr(0, now.size() - tail.size()));
        }
        // The set holds the new stem of each group file, so a size of one means that they agree.
        // It is asserted because the next check reads the first element.
        ASSERT_EQ(stems.size(), 1u) << group.stem;
        if (!group.newStem.empty()) {
            EXPECT_EQ(*stems.begin(), group.newStem) << group.stem;
        }
    }
    for (const auto& [path, content] : before) {
        // Drops the four characters of "src/".
        const std::string name = path.substr(4);
        if (grouped.count(name)) continue;
        // Holds the row itself to account: a file in neither a group nor leftAlone fails here, so
        // a new file cannot be added to a row without saying what becomes of it.
        EXPECT_TRUE(std::count(c.leftAlone.begin(), c.leftAlone.end(), name)) << name;
        if (c.copy)
            EXPECT_FALSE(placeOf.count(content)) << name << " was copied";
        else
            EXPECT_EQ(placeOf[content], name);
    }

    // Only a run in place can be repeated this way; after copying, the source still holds its old
    // names.
    if (!c.copy) {
        const auto named = Contents(tree, "src/");
        // A new disk object starts with its own count and journal path, so an empty path below
        // means that the rerun itself wrote no journal.
        InjectedActions again(settings);
        const Loop rerun = RunTogether(settings, &again);
        EXPECT_EQ(rerun.result.end, RunEnd::Completed);
        // In modes 1 and 2 a name follows from the shot itself, so a second run finds each file
        // already named. It still reports the files, with equal old and new paths.
        if (c.mode <= 2) {
            EXPECT_EQ(Contents(tree, "src/"), named);
            for (const auto& [from, to] : rerun.host.done) EXPECT_EQ(from, to);
            EXPECT_TRUE(rerun.journal.empty());
        } else if (!rerun.journal.empty()) {
            Error error;
            const auto listed = ReadJournal(rerun.journal, error);
            ASSERT_TRUE(listed) << ErrorText(error);
            // The sequence modes may hand out other numbers the second time. That run is undone
            // first, since the first journal, undone below, refers to the names the first run
            // gave.
            UndoJournal(*listed, tree.Path("runs"), nullptr);
            EXPECT_EQ(Contents(tree, "src/"), named);
        }
    }

    Error error;
    // The journal of the first run, read only now that the tree is back in the state that run
    // left.
    const auto listed = ReadJournal(run.journal, error);
    ASSERT_TRUE(listed) << ErrorText(error);
    const UndoResult undo = UndoJournal(*listed, tree.Path("runs"), nullptr);
    EXPECT_TRUE(undo.left.empty());
    EXPECT_EQ(Contents(tree, "src/"), before);
    // After a copying run this shows that the undo removed the copies, sidecars included; in
    // place, the folder was empty throughout.
    EXPECT_TRUE(Contents(tree, "save/").empty());
}

// The table of folder layouts. Files without an EXIF date are expected under mtimeStem, worked out
// here in the local zone, unless a dated member of their group names them.
std::vector<Layout> Layouts() {
    const std::string mtimeStem = LocalMoment(TempTree::kDefaultTime);
    std::vector<Layout> rows;
    // The raw half has no date, so the JPEG's date names both.
    rows.push_back({"RawAndJpeg",
                    {{"IMG_0001.CR2", ""}, {"IMG_0001.JPG", kShot}},
                    {{"IMG_0001", {"IMG_0001.CR2", "IMG_0001.JPG"}, kShotStem + "001"}},
                    {},
                    1,
                    false,
                    false,
                    2,
                    0,
                    0});
    // No file here has an EXIF date, so the group takes the modification time. The video counts as
    // a member although video renaming is off, because it shares its stem with a photo; the AAE
    // file is the one sidecar.
    rows.push_back(
        {"LivePhotoHeicWithEdit",
         {{"IMG_0002.HEIC", ""}, {"IMG_0002.MOV", ""}, {"IMG_0002.AAE", ""}},
         {{"IMG_0002", {"IMG_0002.HEIC", "IMG_0002.MOV", "IMG_0002.AAE"}, mtimeStem + "001"}},
         {},
         1,
         false,
         false,
         2,
         1,
         0});
    // With video renaming on, the video still follows the dated photo and gets no VID_ prefix. The
    // tails .JPG.xmp and .AAE both count as sidecars.
    rows.push_back({"LivePhotoJpegWithDarktableSidecar",
                    {{"IMG_0001.JPG", kShot},
                     {"IMG_0001.MOV", ""},
                     {"IMG_0001.JPG.xmp", ""},
                     {"IMG_0001.AAE", ""}},
                    {{"IMG_0001",
                      {"IMG_0001.JPG", "IMG_0001.MOV", "IMG_0001.JPG.xmp", "IMG_0001.AAE"},
                      kShotStem + "001"}},
                    {},
                    1,
                    false,
                    true,
                    2,
                    2,
                    0});
    // With no photo in the group the video gives the name, hence the VID_ prefix, and the
    // thumbnail takes that prefix too although it counts as a sidecar.
    rows.push_back({"CamcorderThumbnail",
                    {{"MVI_0001.MP4", ""}, {"MVI_0001.THM", ""}},
                    {{"MVI_0001", {"MVI_0001.MP4", "MVI_0001.THM"}, "VID_" + mtimeStem + "001"}},
                    {},
                    1,
                    false,
                    true,
                    1,
                    1,
                    0});
    rows.push_back({"RawTherapeeAndDxoSidecars",
                    {{"IMG_0003.CR2", ""},
                     {"IMG_0003.CR2.pp3", ""},
                     {"IMG_0003.JPG", kShot},
                     {"IMG_0003.JPG.dop", ""}},
                    {{"IMG_0003",
                      {"IMG_0003.CR2", "IMG_0003.CR2.pp3", "IMG_0003.JPG", "IMG_0003.JPG.dop"},
                      "P_" + kShotStem + "001"}},
                    {},
                    2,
                    false,
                    false,
                    2,
                    2,
                    0});
    // Three pairs compete for one second. Which pair gets which counter is left open by the empty
    // stems, but they must differ: the tails are alike, and a shared stem would make one file
    // replace another.
    rows.push_back({"BurstOfThreePairsInOneSecond",
                    {{"A.CR2", ""},
                     {"A.JPG", kShot},
                     {"B.CR2", ""},
                     {"B.JPG", kShot},
                     {"C.CR2", ""},
                     {"C.JPG", kShot}},
                    {{"A", {"A.CR2", "A.JPG"}, ""},
                     {"B", {"B.CR2", "B.JPG"}, ""},
                     {"C", {"C.CR2", "C.JPG"}, ""}},
                    {},
                    1,
                    false,
                    false,
                    6,
                    0,
                    0});
    // The name ending in 001.JPG is free, but 001.xmp is not. The sidecar's clash must push the
    // photo to 002 as well, and the stray file that holds the name stays where it is.
    rows.push_back({"TargetTakenForOneMemberOnly",
                    {{"IMG_0001.JPG", kShot}, {"IMG_0001.xmp", ""}, {kShotStem + "001.xmp", ""}},
                    {{"IMG_0001", {"IMG_0001.JPG", "IMG_0001.xmp"}, kShotStem + "002"}},
                    {kShotStem + "001.xmp"},
                    1,
                    false,
                    false,
                    1,
                    1,
                    0});
    // Tails .JPG.xmp and .xmp belong to the same photo; since they differ, both sidecars fit under
    // one stem without a clash.
    rows.push_back(
        {"BothXmpConventions",
         {{"IMG_0004.JPG", kShot}, {"IMG_0004.JPG.xmp", ""}, {"IMG_0004.xmp", ""}},
         {{"IMG_0004", {"IMG_0004.JPG", "IMG_0004.JPG.xmp", "IMG_0004.xmp"}, kShotStem + "001"}},
         {},
         1,
         false,
         false,
         1,
         2,
         0});
    // A photo of a format no run collects follows its collected pair, with
    // its sidecar; without a collected file of their stem, it and its
    // sidecar stay.
    rows.push_back({"PhotoOrSidecarWhosePhotoIsNotCollected",
                    {{"IMG_0005.jxl", ""},
                     {"IMG_0005.jxl.xmp", ""},
                     {"IMG_0005.JPG", kShot},
                     {"IMG_0006.jxl", ""},
                     {"IMG_0006.xmp", ""},
                     {"IMG_0007.JPG", kShot}},
                    {{"IMG_0005", {"IMG_0005.jxl", "IMG_0005.jxl.xmp", "IMG_0005.JPG"}, ""},
                     {"IMG_0007", {"IMG_0007.JPG"}, ""}},
                    {"IMG_0006.jxl", "IMG_0006.xmp"},
                    1,
                    false,
                    false,
                    3,
                    1,
                    0});
    // Stems are compared with their letter case and extensions keep theirs, so IMG_0008 and
    // img_0008 are two groups of the same second, numbered 001 and 002. The row needs a file
    // system that tells IMG_0008.JPG from IMG_0008.jpg.
    rows.push_back(
        {"NamesDifferingOnlyInLetterCase",
         {{"IMG_0008.JPG", kShot},
          {"IMG_0008.jpg", ""},
          {"IMG_0008.JPG.XMP", ""},
          {"img_0008.JPG", kShot},
          {"img_0008.XMP", ""}},
         {{"IMG_0008", {"IMG_0008.JPG", "IMG_0008.jpg", "IMG_0008.JPG.XMP"}, kShotStem + "001"},
          {"img_0008", {"img_0008.JPG", "img_0008.XMP"}, kShotStem + "002"}},
         {},
         1,
         false,
         false,
         3,
         2,
         0});
    // The sequence advances by group, not by file: three files share the number 01.
    rows.push_back({"SequenceMode3",
                    {{"IMG_0001.CR2", ""}, {"IMG_0001.JPG", kShot}, {"IMG_0001.xmp", ""}},
                    {{"IMG_0001", {"IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.xmp"}, "P_01"}},
                    {},
                    3,
                    false,
                    false,
                    2,
                    1,
                    0});
    rows.push_back(
        {"DateAndSequenceMode4",
         {{"IMG_0001.CR2", ""}, {"IMG_0001.JPG", kShot}, {"IMG_0001.CR2.xmp", ""}},
         {{"IMG_0001", {"IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.CR2.xmp"}, "P_20230815_01"}},
         {},
         4,
         false,
         false,
         2,
         1,
         0});
    // The five members are the raw file, the video, the two JPEGs and the jxl file that follows
    // its JPEG; the xmp and AAE files are the two sidecars. Both groups are of the same second,
    // hence 001 and 002.
    rows.push_back(
        {"CopyMode",
         {{"IMG_0001.CR2", ""},
          {"IMG_0001.JPG", kShot},
          {"IMG_0001.JPG.xmp", ""},
          {"IMG_0001.MOV", ""},
          {"IMG_0001.AAE", ""},
          {"IMG_0009.jxl", ""},
          {"IMG_0009.JPG", kShot}},
         {{"IMG_0001",
           {"IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.JPG.xmp", "IMG_0001.MOV", "IMG_0001.AAE"},
           "P_" + kShotStem + "001"},
          {"IMG_0009", {"IMG_0009.jxl", "IMG_0009.JPG"}, "P_" + kShotStem + "002"}},
         {},
         2,
         true,
         false,
         5,
         2,
         0});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeptTogether, testing::ValuesIn(Layouts()),
                         [](const testing::TestParamInfo<Layout>& info) {
                             return std::string(info.param.title);
                         });

// An EXIF block as a camera writes it: a Make, the shot date, and the UTC
// offset of the camera's clock when it knows it.
fixture::ExifBlock CameraBlock(const std::string& date, const std::string& offset) {
    // Directory 0 is there from the start and holds the Make and the pointer; the date and the
    // offset belong in the second directory, which the pointer leads to.
    fixture::ExifBlock block(fixture::Order::Little);
    const int exif = block.AddDirectory();
    block.Ascii(0, kTagMake, "Camera").Pointer(0, kTagExifPointer, exif);
    // An empty text leaves the tag out altogether instead of writing a blank value, which is how a
    // row describes a camera that recorded no date or no offset.
    if (!date.empty()) block.Ascii(exif, kTagDateTimeOriginal, date);
    if (!offset.empty()) block.Ascii(exif, kTagOffsetTimeOriginal, offset);
    return block;
}

// Built from the iterator range because the bytes contain zeros, at which a C string would end.
std::string Text(const fixture::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Filled by position. An empty offset means that the camera did not record one; notShotTogether is
// the count the run must report, 1 for a pair that is split.
struct ShotApartCase {
    const char* title;
    std::string rawDate, rawOffset;  // the CR2 half, a TIFF file; no date: none
    std::string jpegDate, jpegOffset;
    std::string rawStem, jpegStem;  // the stems they are given
    std::uint32_t notShotTogether;
};

// Lets the test framework print a failing case by its title instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const ShotApartCase& c) { return out << c.title; }

class ShotTogetherOrApart : public testing::TestWithParam<ShotApartCase> {};

// A RAW+JPEG pair whose EXIF dates differ: the pair stays one unit, named
// by its leader (its first member with an EXIF date, the raw half), when the
// two lie within a minute of each other, compared as instants when both
// know their offset and by their clocks otherwise; else the JPEG is named
// on its own by its own date.
TEST_P(ShotTogetherOrApart, NamesThePairAsOneOnlyWithinAMinute) {
    const ShotApartCase& c = GetParam();
    TempTree tree;
    // The raw half is the bare TIFF block, while the JPEG carries a block of the same make inside
    // its EXIF segment, so both halves are dated through the same tags.
    tree.File("src/IMG_0001.CR2", Text(CameraBlock(c.rawDate, c.rawOffset).Tiff()));
    tree.File("src/IMG_0001.JPG", Text(fixture::JpegFile()
                                           .StartOfImage()
                                           .Exif(CameraBlock(c.jpegDate, c.jpegOffset))
                                           .Frame(0xC0, 8, 8, 3)
                                           .StartOfScan()
                                           .bytes()));
    RunSettings settings;
    settings.sourceDir = tree.Path("src");
    settings.keepTogether = true;
    InjectedActions acts(settings);
    const Loop run = RunTogether(settings, &acts);
    ASSERT_EQ(run.result.end, RunEnd::Completed) << run.host.failureReason;
    EXPECT_EQ(run.result.notShotTogether, c.notShotTogether);
    // Held as a map so that the order in which the two halves are reported does not matter.
    const std::map<std::string, std::string> named(run.host.done.begin(), run.host.done.end());
    // Both halves expect the counter 001 even when split: their stems then differ, so neither name
    // is in the other's way.
    EXPECT_EQ(named,
              (std::map<std::string, std::string>{
                  {tree.Path("src/IMG_0001.CR2"), tree.Path("src/" + c.rawStem + "001.CR2")},
                  {tree.Path("src/IMG_0001.JPG"), tree.Path("src/" + c.jpegStem + "001.JPG")}}));
}

// The first two rows sit a second either side of the limit. With offsets, 14:30:05 +02:00 and
// 13:30:35 +01:00 are 12:30:05 and 12:30:35 UTC, thirty seconds apart, so one unit; 14:30:35
// +01:00 is 13:30:35 UTC, over an hour away. With one offset missing the clocks decide: 14:30:05
// against 13:30:35 is 59 minutes 30 seconds, so the pair is split.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ShotTogetherOrApart,
    testing::Values(
        ShotApartCase{"FiftyNineSecondsApart", "2023:08:15 14:30:05", "", "2023:08:15 14:31:04", "",
                      kShotStem, kShotStem, 0},
        ShotApartCase{"SixtyOneSecondsApart", "2023:08:15 14:30:05", "", "2023:08:15 14:31:06", "",
                      kShotStem, "20230815_143106", 1},
        ShotApartCase{"SecondsApartTheLeaderNamesBoth", "2023:08:15 14:30:05", "",
                      "2023:08:15 14:30:45", "", kShotStem, kShotStem, 0},
        ShotApartCase{"OnlyTheJpegDatedLeads", "", "", kShot, "", kShotStem, kShotStem, 0},
        ShotApartCase{"OffsetsKnownOneInstant", "2023:08:15 14:30:05", "+02:00",
                      "2023:08:15 13:30:35", "+01:00", kShotStem, kShotStem, 0},
        ShotApartCase{"OffsetsKnownClocksAlikeAnHourApart", "2023:08:15 14:30:05", "+02:00",
                      "2023:08:15 14:30:35", "+01:00", kShotStem, "20230815_143035", 1},
        ShotApartCase{"OneOffsetUnknownClocksAnHourApart", "2023:08:15 14:30:05", "+02:00",
                      "2023:08:15 13:30:35", "", kShotStem, "20230815_133035", 1}),
    [](const testing::TestParamInfo<ShotApartCase>& info) {
        return std::string(info.param.title);
    });

struct InjectedCase {
    const char* title;
    bool copy;
    bool taken;  // else the act fails
};

class GroupAct : public testing::TestWithParam<InjectedCase> {};

// A group whose second act cannot happen: the first is taken back, so the
// group is never split. A name taken by another process moves the whole
// group to the next counter; a failure ends the run with the group as it
// was. Either way the undo leaves every file where it was before the run.
TEST_P(GroupAct, SecondActThatCannotHappenTakesTheFirstBack) {
    const InjectedCase& c = GetParam();
    TempTree tree;
    // Neither the raw file nor the sidecar has a date, so the expected stem comes from the JPEG,
    // the very file whose act is disturbed.
    tree.File("src/IMG_0001.CR2", "raw");
    tree.File("src/IMG_0001.JPG", PhotoTaken(kShot) + "jpeg");
    tree.File("src/IMG_0001.JPG.xmp", "edits");
    tree.Folder("save");
    const auto before = Contents(tree, "src/");
    RunSettings settings;
    settings.sourceDir = tree.Path("src");
    if (c.copy) settings.saveDir = tree.Path("save");
    settings.keepTogether = true;
    // The disturbance is set on act 2, the JPEG's, after the raw file's act has gone through.
    // Later acts do not match the number and run normally, which lets the first act be reversed
    // and the group be tried again.
    InjectedActions acts(settings);
    (c.taken ? acts.takeAct : acts.failAct) = 2;
    const Loop run = RunTogether(settings, &acts);

    const std::string target = c.copy ? "save/" : "src/";
    if (c.taken) {
        ASSERT_EQ(run.result.end, RunEnd::Completed);
        // The full content of the target folder is compared, so a raw file left behind under 001
        // would fail the test. The foreign file must keep its own content.
        std::map<std::string, std::string> expected = {
            {target + kShotStem + "001.JPG", "someone else's"},
            {target + kShotStem + "002.CR2", "raw"},
            {target + kShotStem + "002.JPG", before.at("src/IMG_0001.JPG")},
            {target + kShotStem + "002.JPG.xmp", "edits"}};
        EXPECT_EQ(Contents(tree, target), expected);
    } else {
        ASSERT_EQ(run.result.end, RunEnd::Failed);
        EXPECT_EQ(run.host.failedPath, tree.Path("src/IMG_0001.JPG"));
        // The raw file's act succeeded but was taken back, so it must not be counted as done.
        EXPECT_EQ(run.result.doneCount, 0u);
        EXPECT_TRUE(Contents(tree, "save/").empty());
    }
    if (c.copy) {
        EXPECT_EQ(Contents(tree, "src/"), before);
    }
    // Checked before the undo: the run itself must have put the raw file back, without help from
    // the journal.
    if (!c.copy && !c.taken) {
        EXPECT_EQ(Contents(tree, "src/"), before);
    }

    Error error;
    // A run that failed must also leave a readable journal, even though its one successful act was
    // reversed.
    const auto listed = ReadJournal(run.journal, error);
    ASSERT_TRUE(listed) << ErrorText(error);
    const UndoResult undo = UndoJournal(*listed, tree.Path("runs"), nullptr);
    EXPECT_TRUE(undo.left.empty());
    // The expected end state is the original source and an empty save folder, plus the foreign
    // file where it was planted: the undo must not remove what the run did not create.
    std::map<std::string, std::string> source = before, save;
    if (c.taken) (c.copy ? save : source)[target + kShotStem + "001.JPG"] = "someone else's";
    EXPECT_EQ(Contents(tree, "src/"), source);
    EXPECT_EQ(Contents(tree, "save/"), save);
}

// Both kinds of disturbance, each in place and copying.
INSTANTIATE_TEST_SUITE_P(Injected, GroupAct,
                         testing::Values(InjectedCase{"FailsInPlace", false, false},
                                         InjectedCase{"FailsCopying", true, false},
                                         InjectedCase{"TakenInPlace", false, true},
                                         InjectedCase{"TakenCopying", true, true}),
                         [](const testing::TestParamInfo<InjectedCase>& info) {
                             return std::string(info.param.title);
                         });

// A whole run: without the option every name is as before and one line
// under the summary counts the sidecars its renamed files left behind (none
// when they kept their names); with it the summary has one more line, and
// the dry run lists every member and sidecar as the real run names them.
TEST(KeepTogetherRun, SummaryLinesWithAndWithoutTheOption) {
    // Each pass builds its own tree, so the second starts from the original names.
    for (const bool together : {false, true}) {
        TempTree tree;
        tree.File("src/IMG_0001.JPG", PhotoTaken(kShot));
        tree.File("src/IMG_0001.JPG.xmp", "darktable");
        tree.File("src/IMG_0001.xmp", "lightroom");
        tree.File("src/IMG_0002.png", "png");
        // Shares its stem with no photo, so it must neither be moved nor be counted as left behind
        // in either pass.
        tree.File("src/notes.xmp", "nobody's");
        RunSettings settings;
        settings.sourceDir = tree.Path("src");
        settings.keepTogether = together;
        CancelEvent cancel;
        // One list serves the dry, the real and the repeated run, so what an earlier run leaves in
        // it must not change a later one's outcome.
        CFileList list;
        RunSettings dry = settings;
        dry.dryRun = true;
        RecordingHost dryHost, host;
        RunRename(dry, cancel, list, dryHost);
        const RunResult result = RunRename(settings, cancel, list, host);
        ASSERT_EQ(result.end, RunEnd::Completed);
        EXPECT_EQ(dryHost.done, host.done);
        // The count is two with or without the option: it covers the JPEG and the PNG, and
        // sidecars are counted separately.
        EXPECT_EQ(result.doneCount, 2u);
        const std::string summary = FormatSummary(2, NamingMode::ShotTime, settings.sourceDir);
        // The full path with its extension, so adding .xmp below gives the sidecar named after the
        // whole file name, as opposed to the one named after the stem.
        const std::string moved = tree.Path("src/" + kShotStem + "001.JPG");
        const std::string png = tree.Path("src/" + LocalMoment(TempTree::kDefaultTime) + "001.png");
        if (together) {
            EXPECT_EQ(host.summary, summary + "\r\n" + FormatKeptTogether(2, 0));
            // Two photos and the JPEG's two sidecars.
            EXPECT_EQ(host.done.size(), 4u);
            EXPECT_TRUE(std::filesystem::exists(moved + ".xmp"));
            EXPECT_TRUE(std::filesystem::exists(tree.Path("src/" + kShotStem + "001.xmp")));
            EXPECT_EQ(host.sidecarsLeftBehind, 0u);
        } else {
            EXPECT_EQ(host.summary, summary);
            // Either order of the two photos is accepted, since the test does not rely on the
            // order in which the folder is listed.
            EXPECT_TRUE(host.done == (std::vector<std::pair<std::string, std::string>>{
                                         {tree.Path("src/IMG_0001.JPG"), moved},
                                         {tree.Path("src/IMG_0002.png"), png}}) ||
                        host.done == (std::vector<std::pair<std::string, std::string>>{
                                         {tree.Path("src/IMG_0002.png"), png},
                                         {tree.Path("src/IMG_0001.JPG"), moved}}));
            // Both sidecars of the JPEG still carry its old stem; the PNG had none.
            EXPECT_EQ(host.sidecarsLeftBehind, 2u);
            EXPECT_EQ(host.calls, std::vector<std::string>{"ended"});
        }
        EXPECT_TRUE(std::filesystem::exists(tree.Path("src/notes.xmp")));
        RecordingHost again;
        RunRename(settings, cancel, list, again);
        // Without the option the old sidecars are still in the folder, but this run moves no
        // photo, so they are not counted a second time.
        EXPECT_EQ(again.sidecarsLeftBehind, 0u);
        EXPECT_EQ(again.done.size(), host.done.size());
        for (const auto& [from, to] : again.done) EXPECT_EQ(from, to);
    }
}

// Without keeping files together, only the files of a photo that moved are
// left behind: a photo that keeps its name still has its sidecars and its
// other half beside it.
TEST(KeepTogetherRun, APhotoThatKeepsItsNameLeavesNothingBehind) {
    TempTree tree;
    // This photo already has the name the run would give it.
    tree.File("src/" + kShotStem + "001.JPG", PhotoTaken(kShot));
    tree.File("src/" + kShotStem + "001.JPG.xmp", "darktable");
    tree.File("src/" + kShotStem + "001.xmp", "lightroom");
    tree.File("src/" + kShotStem + "001.MOV", "live photo");
    tree.File("src/IMG_0002.JPG", PhotoTaken("2023:08:15 14:31:00"));
    tree.File("src/IMG_0002.xmp", "lightroom");
    tree.File("src/IMG_0002.MOV", "live photo");
    // The option is not set here; the test relies on its being off by default.
    RunSettings settings;
    settings.sourceDir = tree.Path("src");
    CancelEvent cancel;
    CFileList list;
    RecordingHost host;
    const RunResult result = RunRename(settings, cancel, list, host);
    ASSERT_EQ(result.end, RunEnd::Completed);
    const std::map<std::string, std::string> named(host.done.begin(), host.done.end());
    // The first photo is reported with equal paths. The videos are absent, as neither video
    // renaming nor keeping together is on.
    EXPECT_EQ(
        named,
        (std::map<std::string, std::string>{
            {tree.Path("src/" + kShotStem + "001.JPG"), tree.Path("src/" + kShotStem + "001.JPG")},
            {tree.Path("src/IMG_0002.JPG"), tree.Path("src/20230815_143100001.JPG")}}));
    // Only IMG_0002.xmp counts. Had the photo that kept its name been included, its two sidecars
    // would make this 3.
    EXPECT_EQ(result.sidecarsLeftBehind, 1u);
    // The companion is IMG_0002.MOV; the other video still stands beside its photo.
    EXPECT_EQ(result.companionsLeftBehind, 1u);
}

}  // namespace
}  // namespace tolvane
