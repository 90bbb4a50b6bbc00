#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "process.h"
#include "support/photo_writer.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::RunProcess;
using test::TempTree;

const std::string kCli = TOLVANE_CLI_PATH;

// 2024-05-20 10:00:00 in the tests' zone: the day the card was read.
constexpr std::time_t kCopied = 1716192000;

std::string Photo(const std::string& date, char tail = 'a') {
    const photo_fixture::Bytes bytes = photo_fixture::DatedJpeg(date);
    return std::string(bytes.begin(), bytes.end()) + tail;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file below folder, by its path there, with its bytes.
std::map<std::string, std::string> Below(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] =
                Read(entry.path().string());
    return files;
}

// How many files below folder hold these bytes.
int CopiesOf(const std::string& folder, const std::string& bytes) {
    int copies = 0;
    for (const auto& [path, content] : Below(folder)) copies += content == bytes ? 1 : 0;
    return copies;
}

test::ProcessResult Cli(std::vector<std::string> args) { return RunProcess(kCli, args); }

// A card of three photos: an evening, the night after, and the last day of
// a month.
struct Card {
    TempTree tree;
    std::string src = tree.Path("card");
    std::string save = tree.Folder("photos");
    std::string evening = tree.File("card/DCIM/a.jpg", Photo("2024:04:30 22:15:00"), kCopied);
    std::string night = tree.File("card/DCIM/b.jpg", Photo("2024:05:01 02:40:00"), kCopied);
    std::string monthEnd = tree.File("card/DCIM/c.jpg", Photo("2024:05:31 12:00:00"), kCopied);
};

TEST(DateFolders, EveryPresetAndACustomPatternSortTheCopies) {
    const struct {
        const char* pattern;
        std::vector<std::string> files;
    } cases[] = {
        {"YYYY/MM/DD",
         {"2024/04/30/20240430_221500001.jpg", "2024/05/01/20240501_024000001.jpg",
          "2024/05/31/20240531_120000001.jpg"}},
        {"YYYY/YYYY-MM-DD",
         {"2024/2024-04-30/20240430_221500001.jpg", "2024/2024-05-01/20240501_024000001.jpg",
          "2024/2024-05-31/20240531_120000001.jpg"}},
        {"YYYY/YYYYMMDD",
         {"2024/20240430/20240430_221500001.jpg", "2024/20240501/20240501_024000001.jpg",
          "2024/20240531/20240531_120000001.jpg"}},
        {"YYYY-MM",
         {"2024-04/20240430_221500001.jpg", "2024-05/20240501_024000001.jpg",
          "2024-05/20240531_120000001.jpg"}},
        {"Trips/YY-MM",
         {"Trips/24-04/20240430_221500001.jpg", "Trips/24-05/20240501_024000001.jpg",
          "Trips/24-05/20240531_120000001.jpg"}},
    };
    for (const auto& c : cases) {
        Card card;
        const auto run = Cli({"--save", card.save, "--folders", c.pattern, card.src});
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> files;
        for (const auto& [path, bytes] : Below(card.save)) files.push_back(path);
        EXPECT_EQ(files, c.files) << c.pattern;
        EXPECT_EQ(Read(card.save + "/" + c.files[1]), Read(card.night));
    }
}

TEST(DateFolders, ANightStaysWithItsEveningAndNamesKeepTheRealTime) {
    Card card;
    const std::vector<std::string> args = {"--save",       card.save, "--folders", "YYYY/MM/DD",
                                           "--day-begins", "4",       "--shift",   "+0:30",
                                           "--verbose",    card.src};
    // A dry run lists the same names and makes no folder.
    std::vector<std::string> dry = args;
    dry.insert(dry.begin(), "--dry-run");
    const auto listed = Cli(dry);
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(Below(card.save).empty());
    EXPECT_TRUE(std::filesystem::is_empty(card.save));
    const auto run = Cli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // The dry run's third column says where each moment came from.
    std::string names = listed.out.substr(0, listed.out.find("共"));
    for (std::size_t at; (at = names.find("\texif")) != std::string::npos;) names.erase(at, 5);
    EXPECT_EQ(names, run.out.substr(0, run.out.find("共")));
    const std::map<std::string, std::string> expected = {
        {"2024/04/30/20240430_224500001.jpg", Read(card.evening)},
        {"2024/04/30/20240501_031000001.jpg", Read(card.night)},
        {"2024/05/31/20240531_123000001.jpg", Read(card.monthEnd)},
    };
    EXPECT_EQ(Below(card.save), expected);
}

TEST(DateFolders, BadPatternsAndCopyingOptionsInPlaceAreRefused) {
    Card card;
    const std::vector<std::vector<std::string>> refused = {
        {"--save", card.save, "--folders", "../YYYY"},
        {"--save", card.save, "--folders", "/tmp/YYYY"},
        {"--save", card.save, "--folders", "YYYY//MM"},
        {"--save", card.save, "--folders", ".YYYY"},
        {"--save", card.save, "--folders", "YYYY", "--day-begins", "24"},
        {"--save", card.save, "--day-begins", "4"},
        {"--folders", "YYYY/MM/DD"},
        {"--skip-copied"},
        {"--undo", "--folders", "YYYY"},
    };
    for (std::vector<std::string> args : refused) {
        args.push_back(card.src);
        const auto run = Cli(args);
        EXPECT_EQ(run.status, 2) << args[args.size() - 2];
        EXPECT_NE(run.err.find("tolvane-cli: "), std::string::npos) << run.err;
    }
    EXPECT_TRUE(Below(card.save).empty());
    EXPECT_EQ(Below(card.src).size(), 3u);
}

// A Live Photo's picture and video, its sidecar beside: one folder, the
// picture's, though the video was last written a day later.
TEST(DateFolders, AGroupAndItsSidecarGoIntoItsLeadersFolder) {
    TempTree tree;
    const std::string src = tree.Path("card");
    const std::string save = tree.Folder("photos");
    tree.File("card/IMG_1.JPG", Photo("2024:04:30 23:59:58"), kCopied);
    tree.File("card/IMG_1.MOV", "not really a movie", kCopied + 86400);
    tree.File("card/IMG_1.xmp", "<x:xmpmeta/>", kCopied);
    const auto run =
        Cli({"--save", save, "--folders", "YYYY/MM/DD", "--keep-together", "--video", src});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> files;
    for (const auto& [path, bytes] : Below(save)) files.push_back(path);
    EXPECT_EQ(files, (std::vector<std::string>{"2024/04/30/20240430_235958001.JPG",
                                               "2024/04/30/20240430_235958001.MOV",
                                               "2024/04/30/20240430_235958001.xmp"}));
}

TEST(DateFolders, UndoRemovesTheCopiesAndTheFoldersMadeButKeepsOneWithAFileOfTheUser) {
    Card card;
    const std::string kept = card.tree.File("photos/2024/old.jpg", "mine", kCopied);
    ASSERT_EQ(Cli({"--save", card.save, "--folders", "YYYY/MM/DD", card.src}).status, 0);
    const std::string note = card.tree.File("photos/2024/05/31/note.txt", "mine too", kCopied);

    const auto preview = Cli({"--undo", "--dry-run"});
    EXPECT_EQ(preview.status, 0) << preview.err;
    EXPECT_NE(preview.out.find("3 of 3 files would be reverted"), std::string::npos) << preview.out;
    EXPECT_EQ(Below(card.save).size(), 5u);

    const auto undo = Cli({"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_NE(undo.out.find("3 of 3 files reverted"), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find("3 folders the run made removed"), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find("2 folders the run made kept"), std::string::npos) << undo.out;
    const std::map<std::string, std::string> left = {{"2024/old.jpg", "mine"},
                                                     {"2024/05/31/note.txt", "mine too"}};
    EXPECT_EQ(Below(card.save), left);
    EXPECT_FALSE(std::filesystem::exists(card.save + "/2024/04"));
    EXPECT_FALSE(std::filesystem::exists(card.save + "/2024/05/01"));
    EXPECT_EQ(Below(card.src).size(), 3u);
}

// Each case changes the card or the save folder after a first import, then
// imports again: what the second run copies.
TEST(SkipCopied, ASecondImportCopiesOnlyWhatIsNotThereUnchanged) {
    const struct {
        const char* what;
        std::function<void(Card&)> change;
        int copied;  // by the second run
    } cases[] = {
        {"nothing changed", [](Card&) {}, 0},
        {"a new photo",
         [](Card& card) {
             card.tree.File("card/DCIM/d.jpg", Photo("2024:06:01 08:00:00"), kCopied);
         },
         1},
        {"a photo edited under its old name and date",
         [](Card& card) { card.tree.File("card/DCIM/a.jpg", Photo("2024:04:30 22:15:00", 'b')); },
         1},
        {"an earlier copy deleted",
         [](Card& card) {
             std::filesystem::remove(card.save + "/2024/05/31/20240531_120000001.jpg");
         },
         1},
        {"an earlier copy edited",
         [](Card& card) {
             std::ofstream(card.save + "/2024/05/31/20240531_120000001.jpg",
                           std::ios::binary | std::ios::app)
                 << 'x';
         },
         1},
    };
    for (const auto& c : cases) {
        Card card;
        const std::vector<std::string> args = {"--save",     card.save,       "--folders",
                                               "YYYY/MM/DD", "--skip-copied", card.src};
        ASSERT_EQ(Cli(args).status, 0);
        c.change(card);
        const std::size_t before = Below(card.save).size();
        const auto again = Cli(args);
        ASSERT_EQ(again.status, 0) << again.err;
        // An edited copy stays, beside the new one.
        EXPECT_EQ(Below(card.save).size() - before, static_cast<std::size_t>(c.copied)) << c.what;
        for (const auto& [path, bytes] : Below(card.src))
            EXPECT_GE(CopiesOf(card.save, bytes), 1) << c.what << ": " << path;
        const std::string skipped =
            std::to_string(Below(card.src).size() - c.copied) + "个文件以前已复制，跳过";
        if (Below(card.src).size() > static_cast<std::size_t>(c.copied)) {
            EXPECT_NE(again.out.find(skipped), std::string::npos) << c.what << "\n" << again.out;
        }
    }
}

// Sizes, shot times and last-write times alike do not make two photos one.
TEST(SkipCopied, TwoPhotosOfEqualSizeAndTimeAreBothCopied) {
    TempTree tree;
    const std::string src = tree.Path("card");
    const std::string save = tree.Folder("photos");
    const std::string first = tree.File("card/a.jpg", Photo("2024:05:01 12:00:00", 'a'), kCopied);
    const std::string second = tree.File("card/b.jpg", Photo("2024:05:01 12:00:00", 'b'), kCopied);
    const std::vector<std::string> args = {"--save", save, "--skip-copied", src};
    ASSERT_EQ(Cli(args).status, 0);
    const auto again = Cli({"--save", save, "--skip-copied", "--dry-run", "--verbose", src});
    ASSERT_EQ(again.status, 0) << again.err;
    // Each is listed with the copy that holds its own bytes.
    for (const std::string& photo : {first, second}) {
        const std::size_t line = again.out.find(photo + "\t");
        ASSERT_NE(line, std::string::npos) << again.out;
        const std::size_t start = line + photo.size() + 1;
        const std::size_t end = again.out.find("\tcopied\n", start);
        ASSERT_NE(end, std::string::npos) << again.out;
        EXPECT_EQ(Read(again.out.substr(start, end - start)), Read(photo));
    }
    EXPECT_EQ(CopiesOf(save, Read(first)), 1);
    EXPECT_EQ(CopiesOf(save, Read(second)), 1);
    EXPECT_EQ(Below(save).size(), 2u);
}

// Copies already in the save folder under the names a run gives, without
// any journal of the run that made them, count as copied too.
TEST(SkipCopied, BytesUnderTheNameARunWouldGiveCountAsCopied) {
    Card card;
    card.tree.File("photos/2024/05/31/20240531_120000001.jpg", Read(card.monthEnd), kCopied);
    card.tree.File("photos/2024/04/30/20240430_221500001.jpg", "another photo", kCopied);
    const auto run =
        Cli({"--save", card.save, "--folders", "YYYY/MM/DD", "--skip-copied", card.src});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("1个文件以前已复制，跳过"), std::string::npos) << run.out;
    EXPECT_EQ(CopiesOf(card.save, Read(card.monthEnd)), 1);
    EXPECT_EQ(CopiesOf(card.save, Read(card.evening)), 1);
    EXPECT_EQ(Read(card.save + "/2024/04/30/20240430_221500002.jpg"), Read(card.evening));
}

// A run killed at any moment, then run again: each photo is in the save
// folder once.
TEST(SkipCopied, AKilledImportRunAgainCopiesEachPhotoOnce) {
    for (const char* after : {"0.05", "0.2", "0.5"}) {
        TempTree tree;
        const std::string src = tree.Path("card");
        const std::string save = tree.Folder("photos");
        std::vector<std::string> photos;
        for (int i = 0; i < 400; ++i) {
            char date[32];
            std::snprintf(date, sizeof date, "2024:05:%02d %02d:%02d:00", 1 + i % 28, i % 24,
                          i % 60);
            photos.push_back(
                Read(tree.File("card/" + std::to_string(i) + ".jpg",
                               Photo(date, static_cast<char>('a' + i % 26)), kCopied)));
        }
        const std::vector<std::string> args = {"--save",        save, "--folders", "YYYY/MM/DD",
                                               "--skip-copied", src};
        std::vector<std::string> killed = {"-s", "KILL", after, kCli};
        killed.insert(killed.end(), args.begin(), args.end());
        RunProcess("/usr/bin/timeout", killed);
        const auto again = Cli(args);
        ASSERT_EQ(again.status, 0) << after << ": " << again.err;
        for (std::size_t i = 0; i < photos.size(); ++i)
            ASSERT_EQ(CopiesOf(save, photos[i]), 1) << "killed after " << after << " s: " << i;
        EXPECT_EQ(Below(save).size(), photos.size()) << after;
    }
}

// Writes a byte into the file where it stands, and puts its last-write time
// back: the same file, size and last-write time, other bytes.
void EditInPlace(const std::string& path) {
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "!", 1, before.st_size - 1), 1);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(futimens(fd, times), 0);
    close(fd);
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// A Raw+JPEG pair with its edit record, as a camera and an editor leave it.
struct EditedCard {
    TempTree tree;
    std::string src = tree.Path("card");
    std::string save = tree.Folder("photos");
    std::string jpeg = tree.File("card/IMG_0001.JPG", Photo("2024:04:30 22:15:00"), kCopied);
    std::string raw = tree.File("card/IMG_0001.CR2", "raw bytes of the shot", kCopied);
    std::string xmp =
        tree.File("card/IMG_0001.JPG.xmp", "<x:xmpmeta>rating 1</x:xmpmeta>", kCopied);
    std::vector<std::string> args = {"--save",        save, "--keep-together", "--more-formats",
                                     "--skip-copied", src};
};

// After a first import, the card's edit record is edited or a new one is
// added: the second import brings each into the library.
TEST(SkipCopied, AnEditedOrNewSidecarReachesTheLibrary) {
    const struct {
        const char* what;
        std::function<void(EditedCard&)> change;
        const char* skipped;  // the summary's line of the members not copied; empty: none
        const char* updated;  // the summary's line of the sidecars brought up to date
    } cases[] = {
        {"an edit record added",
         [](EditedCard& card) { card.tree.File("card/IMG_0001.AAE", "<plist>crop</plist>"); },
         "2个文件以前已复制，跳过",
         "1个附属文件（编辑记录等）有改动或为新增，已复制到以前的复制旁"},
        {"the edit record edited, and one added",
         [](EditedCard& card) {
             card.tree.File("card/IMG_0001.JPG.xmp", "<x:xmpmeta>rating 5</x:xmpmeta>", kCopied);
             card.tree.File("card/IMG_0001.AAE", "<plist>crop</plist>");
         },
         "", ""},
    };
    for (const auto& c : cases) {
        EditedCard card;
        ASSERT_EQ(Cli(card.args).status, 0) << c.what;
        c.change(card);
        const auto again = Cli(card.args);
        ASSERT_EQ(again.status, 0) << c.what << ": " << again.err;
        // Every file of the card, as it is now, is in the library.
        for (const auto& [path, bytes] : Below(card.src))
            EXPECT_GE(CopiesOf(card.save, bytes), 1) << c.what << ": " << path;
        for (const char* line : {c.skipped, c.updated}) {
            if (*line != 0) {
                EXPECT_NE(again.out.find(line), std::string::npos) << c.what << "\n" << again.out;
            }
        }
        if (*c.skipped == 0) {
            EXPECT_EQ(again.out.find("以前已复制"), std::string::npos) << c.what << "\n"
                                                                       << again.out;
        }
    }
    // An added sidecar lies beside the earlier copies, under their stem.
    EditedCard card;
    ASSERT_EQ(Cli(card.args).status, 0);
    const std::string aae = card.tree.File("card/IMG_0001.AAE", "<plist>crop</plist>");
    ASSERT_EQ(Cli(card.args).status, 0);
    EXPECT_EQ(Read(card.save + "/20240430_221500001.AAE"), Read(aae));
    EXPECT_EQ(Below(card.save).size(), 4u);
}

// A copy edited in the library where it stands, its last-write time put
// back, is no longer what the run copied: the undo leaves it, whether or
// not its source is still there to compare with.
TEST(SkipCopied, UndoLeavesACopyEditedInPlace) {
    for (const bool sourceKept : {true, false}) {
        Card card;
        ASSERT_EQ(Cli({"--save", card.save, card.src}).status, 0);
        const std::string edited = card.save + "/20240501_024000001.jpg";
        ASSERT_EQ(Read(edited), Read(card.night));
        EditInPlace(edited);
        const std::string edit = Read(edited);
        if (!sourceKept) std::filesystem::remove_all(card.src);
        const auto undo = Cli({"--undo"});
        EXPECT_EQ(undo.status, 1) << undo.err;
        EXPECT_NE(undo.out.find("2 of 3 files reverted"), std::string::npos) << undo.out;
        EXPECT_NE(undo.err.find("20240501_024000001.jpg: changed since the run"), std::string::npos)
            << undo.err;
        const std::map<std::string, std::string> left = {{"20240501_024000001.jpg", edit}};
        EXPECT_EQ(Below(card.save), left) << sourceKept;
    }
}

// The runs folder of the tests' runs.
std::string RunsFolder() { return std::string(std::getenv("XDG_STATE_HOME")) + "/tolvane/runs"; }

// A journal of an earlier run into save whose copy line names a file that
// is not below it, published with that file's identity.
void WriteStrayJournal(const std::string& name, const std::string& save,
                       const std::string& copyField, const std::string& file) {
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    const std::string identity = "\t" + std::to_string(st.st_dev) + "\t" +
                                 std::to_string(st.st_ino) + "\t" + std::to_string(st.st_size) +
                                 "\t" + std::to_string(st.st_mtim.tv_sec) + ".000000000\n";
    ASSERT_EQ(st.st_mtim.tv_nsec, 0);
    std::filesystem::create_directories(RunsFolder());
    std::ofstream(RunsFolder() + "/" + name, std::ios::binary)
        << "tolvane journal 4\nstarted\t2020-01-01T00:00:00Z\nmode\t1\nsource\t/nowhere\nsave\t"
        << save << "\ncopy\tp2.jpg\t" << copyField << "\t0\t0\t" << st.st_size << "\t"
        << st.st_mtim.tv_sec << ".000000000\npublished\t" << copyField << identity << "end\n";
}

// Earlier copies count only below the save folder, whatever a journal says.
TEST(SkipCopied, ACopyLineLeadingOutOfTheSaveFolderIsNoCopy) {
    for (const bool atSource : {false, true}) {
        TempTree tree;
        const std::string save = tree.Folder("photos");
        const std::string photo = tree.File("card/p2.jpg", Photo("2024:05:01 12:00:00"), kCopied);
        const std::string elsewhere =
            tree.File("elsewhere/p2.jpg", Photo("2024:05:01 12:00:00"), kCopied);
        const std::string journal =
            atSource ? "20200101T000001Z.journal" : "20200101T000000Z.journal";
        WriteStrayJournal(journal, save, atSource ? photo : "../elsewhere/p2.jpg",
                          atSource ? photo : elsewhere);
        const auto run = Cli({"--save", save, "--skip-copied", tree.Path("card")});
        std::filesystem::remove(RunsFolder() + "/" + journal);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.find("以前已复制"), std::string::npos) << run.out;
        EXPECT_EQ(CopiesOf(save, Read(photo)), 1) << atSource;
    }
}

// A date level that is a link out of the save folder: the copy refuses to
// write through it, and so the name rule does not look through it either.
TEST(SkipCopied, TheNameRuleDoesNotFollowALinkOutOfTheSaveFolder) {
    Card card;
    const std::string outside = card.tree.Folder("outside");
    card.tree.File("outside/05/31/20240531_120000001.jpg", Read(card.monthEnd), kCopied);
    std::filesystem::create_directory_symlink("../outside", card.save + "/2024");
    std::filesystem::remove(card.evening);
    std::filesystem::remove(card.night);
    const auto run =
        Cli({"--save", card.save, "--folders", "YYYY/MM/DD", "--skip-copied", card.src});
    EXPECT_NE(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("以前已复制"), std::string::npos) << run.out;
    EXPECT_EQ(Below(outside).size(), 1u);
}

// The name of the newest run --list-runs lists (oldest first).
std::string NewestRun() {
    const std::string runs = Cli({"--list-runs"}).out;
    const std::size_t start = runs.rfind('\n', runs.size() - 2);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return runs.substr(from, runs.find('\t', from) - from);
}

// A later run's copy in a folder the run made: the preview says what the
// undo does.
TEST(DateFolders, TheUndoPreviewKeepsTheFoldersTheUndoKeeps) {
    Card card;
    ASSERT_EQ(Cli({"--save", card.save, "--folders", "YYYY/MM/DD", card.src}).status, 0);
    const std::string run = NewestRun();
    TempTree later;
    later.File("card/d.jpg", Photo("2024:05:31 18:00:00"), kCopied);
    ASSERT_EQ(Cli({"--save", card.save, "--folders", "YYYY/MM/DD", later.Path("card")}).status, 0);

    const auto preview = Cli({"--undo=" + run, "--dry-run"});
    EXPECT_EQ(preview.status, 0) << preview.err;
    const auto undo = Cli({"--undo=" + run});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_NE(undo.out.find("3 folders the run made removed"), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find("3 folders the run made kept"), std::string::npos) << undo.out;
    EXPECT_NE(preview.out.find("3 folders the run made would be removed"), std::string::npos)
        << preview.out;
    EXPECT_NE(preview.out.find("3 folders the run made would be kept"), std::string::npos)
        << preview.out;
    EXPECT_EQ(Below(card.save).size(), 1u);
}

// --list-runs counts the files a run copied, not the folders it made.
TEST(DateFolders, TheListOfRunsCountsFiles) {
    TempTree tree;
    const std::string save = tree.Folder("photos");
    tree.File("card/a.jpg", Photo("2024:04:30 22:15:00"), kCopied);
    ASSERT_EQ(Cli({"--save", save, "--folders", "YYYY/MM/DD", tree.Path("card")}).status, 0);
    const auto runs = Cli({"--list-runs"});
    const std::size_t line = runs.out.find("\t" + save + "\t");
    ASSERT_NE(line, std::string::npos) << runs.out;
    EXPECT_EQ(
        runs.out.substr(line + save.size() + 2, runs.out.find('\n', line) - line - save.size() - 2),
        "1 files");
}

// A date level taken by a regular file: the run fails there, and its
// undo has nothing it cannot account for.
TEST(DateFolders, AFileInTheWayOfADateFolderFailsTheRunAndItsUndoIsWhole) {
    Card card;
    card.tree.File("photos/2024", "not a folder", kCopied);
    const auto run = Cli({"--save", card.save, "--folders", "YYYY/MM/DD", card.src});
    EXPECT_NE(run.status, 0);
    const auto undo = Cli({"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    EXPECT_EQ(Below(card.save).size(), 1u);
    EXPECT_EQ(Below(card.src).size(), 3u);
}

}  // namespace
}  // namespace tolvane
