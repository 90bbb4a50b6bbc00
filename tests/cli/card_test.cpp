#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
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
constexpr std::time_t kShot = 1716192000;

std::string Photo(const std::string& date, const std::string& tail) {
    const photo_fixture::Bytes bytes = photo_fixture::DatedJpeg(date);
    return std::string(bytes.begin(), bytes.end()) + tail;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

bool Runs(const std::string& program, const std::vector<std::string>& args) {
    return access(program.c_str(), X_OK) == 0 && RunProcess(program, args).status == 0;
}

// An exFAT card image mounted through FUSE on a loop device, as a card
// reader's card may be: its file system makes inode numbers up as names
// are looked up, so they change when it is mounted again. Why it cannot
// be had here, when it cannot (it takes root, /dev/fuse, exfat-fuse and
// exfatprogs).
class ExfatCard {
public:
    ExfatCard() {
        if (geteuid() != 0) {
            m_missing = "a loop device takes root";
            return;
        }
        if (access("/dev/fuse", R_OK | W_OK) != 0) {
            m_missing = "/dev/fuse is missing";
            return;
        }
        if (access("/usr/sbin/mount.exfat-fuse", X_OK) != 0 ||
            access("/usr/sbin/mkfs.exfat", X_OK) != 0) {
            m_missing = "exfat-fuse or exfatprogs is not installed";
            return;
        }
        const std::string image = m_tree.Path("card.img");
        std::filesystem::resize_file(m_tree.File("card.img", ""), 64 << 20);
        if (!Runs("/usr/sbin/mkfs.exfat", {image})) {
            m_missing = "mkfs.exfat failed";
            return;
        }
        const auto loop = RunProcess("/usr/sbin/losetup", {"-f", "--show", image});
        if (loop.status != 0 || loop.out.empty()) {
            m_missing = "no loop device: " + loop.err;
            return;
        }
        m_loop = loop.out.substr(0, loop.out.find('\n'));
        m_root = m_tree.Folder("mnt");
        if (!Mount()) m_missing = "the image cannot be mounted";
    }
    ~ExfatCard() {
        if (m_mounted) RunProcess("/usr/bin/umount", {m_root});
        if (!m_loop.empty()) RunProcess("/usr/sbin/losetup", {"-d", m_loop});
    }
    ExfatCard(const ExfatCard&) = delete;
    ExfatCard& operator=(const ExfatCard&) = delete;

    const std::string& Missing() const { return m_missing; }
    std::string Path(const std::string& relative) const { return m_root + "/" + relative; }

    // Unmounts the card and mounts it again; then looks its files up last
    // first, so that each gets another number than before.
    bool MountAgain() {
        if (RunProcess("/usr/bin/umount", {m_root}).status != 0) return false;
        m_mounted = false;
        if (!Mount()) return false;
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root))
            paths.push_back(entry.path().string());
        struct stat st;
        for (auto path = paths.rbegin(); path != paths.rend(); ++path) stat(path->c_str(), &st);
        return true;
    }

private:
    bool Mount() {
        m_mounted = Runs("/usr/sbin/mount.exfat-fuse", {m_loop, m_root});
        return m_mounted;
    }

    TempTree m_tree;
    std::string m_missing;
    std::string m_loop;
    std::string m_root;
    bool m_mounted = false;
};

// Copies onto the card, the card mounted again, then the undo: it knows
// every copy by its size, last-write time and bytes, and removes it, and
// then the folders it made.
TEST(ExfatCard, UndoAfterTheCardIsMountedAgainRemovesEveryCopy) {
    ExfatCard card;
    if (!card.Missing().empty()) GTEST_SKIP() << card.Missing();
    TempTree tree;
    for (int i = 0; i < 12; ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "2024:05:%02d 10:%02d:00", 1 + i % 3, i);
        tree.File("src/p" + std::to_string(i) + ".jpg", Photo(date, std::to_string(i)), kShot);
    }
    const std::string save = card.Path("DCIM");
    std::filesystem::create_directory(save);
    const auto run =
        RunProcess(kCli, {"--save", save, "--folders", "YYYY/MM/DD", tree.Path("src")});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(FilesBelow(save).size(), 12u);
    ASSERT_TRUE(card.MountAgain());
    const auto undo = RunProcess(kCli, {"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    EXPECT_NE(undo.out.find("12 of 12 files reverted"), std::string::npos) << undo.out;
    EXPECT_TRUE(std::filesystem::is_empty(save));
    EXPECT_EQ(FilesBelow(tree.Path("src")).size(), 12u);
}

// A photo renamed on the card, and the claim on its new name that a killed
// run left, an empty file: the card mounted again, the next run knows the
// claim by its name, emptiness and time, removes it, and names no empty
// file as a photo.
TEST(ExfatCard, AClaimLeftByAKilledRunIsSweptAfterTheCardIsMountedAgain) {
    ExfatCard card;
    if (!card.Missing().empty()) GTEST_SKIP() << card.Missing();
    const std::string src = card.Path("DCIM");
    std::filesystem::create_directory(src);
    const std::string photo = src + "/b.jpg";
    std::ofstream(photo, std::ios::binary) << Photo("2024:05:01 10:00:00", "b");
    const std::string claim = src + "/20240501_100000001.jpg";
    std::ofstream(claim, std::ios::binary).flush();
    struct stat made;
    ASSERT_EQ(stat(claim.c_str(), &made), 0);
    struct stat moved;
    ASSERT_EQ(stat(photo.c_str(), &moved), 0);
    // The journal of a run killed as the claim was made, before the rename.
    const std::string journal =
        std::string(std::getenv("XDG_STATE_HOME")) + "/tolvane/runs/20200202T000000Z.journal";
    std::filesystem::create_directories(std::filesystem::path(journal).parent_path());
    const auto identity = [](const struct stat& st) {
        char time[32];
        std::snprintf(time, sizeof time, "%lld.%09ld", static_cast<long long>(st.st_mtim.tv_sec),
                      st.st_mtim.tv_nsec);
        return "\t" + std::to_string(st.st_dev) + "\t" + std::to_string(st.st_ino) + "\t" +
               std::to_string(st.st_size) + "\t" + time + "\n";
    };
    std::ofstream(journal, std::ios::binary)
        << "tolvane journal 5\nstarted\t2020-02-02T00:00:00Z\nmode\t1\nsource\t" << src
        << "\nsave\t\nrename\tb.jpg\t20240501_100000001.jpg" << identity(moved)
        << "scratch\t20240501_100000001.jpg\t20240501_100000001.jpg\n"
        << "scratch\t20240501_100000001.jpg\t20240501_100000001.jpg" << identity(made);
    ASSERT_TRUE(card.MountAgain());
    struct stat now;
    ASSERT_EQ(stat(claim.c_str(), &now), 0);
    EXPECT_NE(now.st_ino, made.st_ino) << "the card kept its numbers";
    const auto run = RunProcess(kCli, {src});
    std::filesystem::remove(journal);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(FilesBelow(src), std::vector<std::string>{"20240501_100000001.jpg"});
    EXPECT_EQ(Read(claim), Photo("2024:05:01 10:00:00", "b"));
}

}  // namespace
}  // namespace tolvane
