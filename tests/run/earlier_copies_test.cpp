#include "run/journal/earlier_copies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/cancel_event.h"
#include "recording_host.h"
#include "run/collect/file_list.h"
#include "run/rename_run.h"
#include "support/temp_state_home.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::RecordingHost;
using test::TempStateHome;
using test::TempTree;

constexpr std::size_t kScanSize = 4096;
constexpr std::time_t kScanned = 1716192000;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Scans: files of one size without a content date, each last written at a
// second of its own, copied into a save folder by one run.
struct CopiedScans {
    TempStateHome home;
    TempTree tree;
    std::string src = tree.Path("src");
    std::string save = tree.Folder("save");
    std::vector<std::string> scans;

    explicit CopiedScans(int count) {
        for (int i = 0; i < count; ++i) {
            std::string bytes(kScanSize, static_cast<char>('a' + i % 26));
            const std::string number = std::to_string(i);
            bytes.replace(0, number.size(), number);
            scans.push_back(tree.File("src/scan" + number + ".jpg", bytes, kScanned + i));
        }
        Copy();
    }

    void Copy() {
        RunSettings settings;
        settings.sourceDir = src;
        settings.saveDir = save;
        settings.prefix = "S";
        settings.mode = NamingMode::PrefixNumber;
        settings.sequence = 1;
        settings.skipCopied = true;
        RecordingHost host;
        CancelEvent cancel;
        CFileList list;
        ASSERT_EQ(RunRename(settings, cancel, list, host).end, RunEnd::Completed);
    }

    // Looks each scan up, and says how many bytes were compared.
    std::uint64_t LookUpEach() {
        EarlierCopies copies(home.RunsFolder(), src, save);
        for (const std::string& scan : scans) {
            const std::string copy = copies.CopyOf(scan, ShotMoment(), MomentRules(), std::nullopt);
            EXPECT_FALSE(copy.empty()) << scan;
            EXPECT_EQ(Read(copy), Read(scan)) << scan;
        }
        return copies.BytesCompared();
    }

    std::vector<std::string> Indexes() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(
                 EarlierCopies::IndexFolder(home.RunsFolder()), error))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

// A file is compared whole with its own copy only, not with every copy of
// its size: its last-write time, which the copy keeps, leaves the others out.
TEST(EarlierCopies, EachFileIsComparedWithItsOwnCopyOnly) {
    CopiedScans scans(40);
    EXPECT_EQ(scans.LookUpEach(), 40 * 2 * kScanSize);
}

// Each journal of the save folder gets an index of its copies, made once,
// made again when it is damaged, and removed with its journal.
TEST(EarlierCopies, TheIndexOfAJournalFollowsIt) {
    CopiedScans scans(12);
    scans.LookUpEach();
    std::vector<std::string> indexes = scans.Indexes();
    ASSERT_EQ(indexes.size(), 1u);
    const std::string index =
        EarlierCopies::IndexFolder(scans.home.RunsFolder()) + "/" + indexes[0];
    const auto written = std::filesystem::last_write_time(index);
    EXPECT_EQ(scans.LookUpEach(), 12 * 2 * kScanSize);
    EXPECT_EQ(std::filesystem::last_write_time(index), written);

    for (const std::uintmax_t cut :
         {std::uintmax_t{0}, std::uintmax_t{30}, std::filesystem::file_size(index) - 1}) {
        std::filesystem::resize_file(index, cut);
        EXPECT_EQ(scans.LookUpEach(), 12 * 2 * kScanSize) << cut;
    }

    // A second run into the folder: its journal gets its own.
    scans.tree.File("src/late.jpg", std::string(kScanSize, 'z'), kScanned - 1);
    scans.scans.push_back(scans.src + "/late.jpg");
    scans.Copy();
    scans.LookUpEach();
    EXPECT_EQ(scans.Indexes().size(), 2u);

    for (const auto& entry : std::filesystem::directory_iterator(scans.home.RunsFolder()))
        if (entry.is_regular_file()) std::filesystem::remove(entry.path());
    EarlierCopies none(scans.home.RunsFolder(), scans.src, scans.save);
    EXPECT_TRUE(none.CopyOf(scans.scans[0], ShotMoment(), MomentRules(), std::nullopt).empty());
    EXPECT_TRUE(scans.Indexes().empty());
}

}  // namespace
}  // namespace tolvane
