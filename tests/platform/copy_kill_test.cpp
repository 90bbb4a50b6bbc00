/*
 * Interrupts a process in the middle of copying a 32 MiB file and checks what the save folder
 * shows afterwards. Each case forks a child that runs CopyNoReplace, while the parent polls the
 * growing copy from outside and sends the signal once enough bytes are there. When the child has
 * been reaped, a visible name must be copy.jpg and hold every byte of the source. The source is
 * written once and shared by the cases; the save folder is new for each.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/file_ops.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::TempTree;

constexpr off_t kSourceSize = 32 << 20;

// How far the copy has got when the signal comes.
enum class KillPoint {
    AtStart,   // as soon as the child runs
    Quarter,   // a quarter of the bytes written
    Half,      // half of them
    AllBytes,  // every byte written, the copy not yet named
    Never,     // the copy runs to its end
};

struct KillCase {
    PendingKind kind;
    int signal;
    KillPoint point;
};

std::string CaseName(const testing::TestParamInfo<KillCase>& info) {
    const KillCase& c = info.param;
    // Indexed by the value of KillPoint, so the order must follow the enum. SIGTERM half-way
    // through a hidden copy gives HiddenTermHalf, a copy left to finish HiddenNever.
    static const char* const kPoints[] = {"AtStart", "Quarter", "Half", "AllBytes", "Never"};
    return std::string(c.kind == PendingKind::Unnamed ? "Unnamed" : "Hidden") +
           (c.point == KillPoint::Never ? ""
            : c.signal == SIGKILL       ? "Kill"
            : c.signal == SIGTERM       ? "Term"
                                        : "Hup") +
           kPoints[static_cast<int>(c.point)];
}

// A source of varied bytes, so that a copy with a piece missing or moved
// cannot compare equal.
std::string MakeSource(const TempTree& tree) {
    const std::string path = tree.Path("src/big.jpg");
    std::filesystem::create_directories(tree.Path("src"));
    std::ofstream out(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    for (off_t written = 0; written < kSourceSize; written += block.size()) {
        // Within a block the pattern repeats every 251 bytes, and each 1 MiB block shifts it by
        // 256, which is 5 modulo 251. Block 0 starts with 0 and block 1 with 256 * 131 % 251 =
        // 153, so swapped blocks differ.
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((written / 4096 + i) * 131 % 251);
        out.write(block.data(), block.size());
    }
    return path;
}

bool SameBytes(const std::string& a, const std::string& b) {
    std::ifstream inA(a, std::ios::binary), inB(b, std::ios::binary);
    std::vector<char> blockA(1 << 20), blockB(1 << 20);
    for (;;) {
        inA.read(blockA.data(), blockA.size());
        inB.read(blockB.data(), blockB.size());
        if (inA.gcount() != inB.gcount()) return false;
        if (!std::equal(blockA.begin(), blockA.begin() + inA.gcount(), blockB.begin()))
            return false;
        // Both files have ended together: after 32 full blocks of the source, the 33rd read gets
        // nothing.
        if (inA.gcount() == 0) return true;
    }
}

// The size of the copy in progress: the child's unnamed file seen through
// its descriptor, or whatever name it is written under in the save folder.
std::optional<off_t> PartialSize(pid_t child, const std::string& save) {
    const std::string fds = "/proc/" + std::to_string(child) + "/fd";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        // Linux shows a file made without a name as its folder followed by "/#" and the inode
        // number. Calling stat on the /proc entry itself still reaches that file, although the
        // link's text names no existing path.
        if (target.rfind(save + "/#", 0) == 0) {
            struct stat st;
            if (stat(entry.path().c_str(), &st) == 0) return st.st_size;
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(save, error)) {
        struct stat st;
        if (stat(entry.path().c_str(), &st) == 0) return st.st_size;
    }
    return std::nullopt;
}

// True also means the child has been reaped: its pid may then belong to another process, so it
// must not be signalled or waited for again.
bool Exited(pid_t child) { return waitpid(child, nullptr, WNOHANG) == child; }

// One source for every case: writing it is most of a case's time.
class CopyKilled : public testing::TestWithParam<KillCase> {
protected:
    static void SetUpTestSuite() {
        s_tree = new TempTree;
        s_from = MakeSource(*s_tree);
    }
    static void TearDownTestSuite() {
        delete s_tree;
        s_tree = nullptr;
    }
    static inline TempTree* s_tree = nullptr;
    static inline std::string s_from;
};

// Whenever a copy dies, its name shows the whole copy or nothing.
TEST_P(CopyKilled, LeavesTheWholeCopyOrNothingUnderVisibleNames) {
    const KillCase& c = GetParam();
    const std::string& from = s_from;
    TempTree tree;
    const std::string save = tree.Folder("save");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const ActResult result = CopyNoReplace(from, save + "/copy.jpg", c.kind);
        // _exit runs no destructors and flushes no stdio buffers, so the child leaves the parent's
        // temporary trees and test output alone.
        _exit(result.status == ActStatus::Done ? 0 : 1);
    }
    const off_t wanted = c.point == KillPoint::AtStart   ? 0
                         : c.point == KillPoint::Quarter ? kSourceSize / 4
                         : c.point == KillPoint::Half    ? kSourceSize / 2
                                                         : kSourceSize;
    bool reaped = false;
    if (c.point == KillPoint::Never) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        reaped = true;
    }
    while (wanted > 0 && !reaped) {
        const std::optional<off_t> size = PartialSize(child, save);
        // The copy goes on between this look and the signal, so the child may die later than the
        // case's name says, or finish first. The checks below hold either way.
        if (size && *size >= wanted) break;
        reaped = Exited(child);
    }
    if (!reaped) {
        kill(child, c.signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
    }

    for (const auto& entry : std::filesystem::directory_iterator(save)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.') {
            EXPECT_EQ(c.kind, PendingKind::Hidden) << "an unnamed copy left a name: " << name;
            continue;
        }
        EXPECT_EQ(name, "copy.jpg");
        EXPECT_TRUE(SameBytes(from, entry.path().string())) << name << " is not the whole copy";
    }
    // An empty folder passes the loop above, so the uninterrupted case alone proves that a copy
    // does arrive.
    if (c.point == KillPoint::Never) {
        EXPECT_EQ(tree.Files(), (std::set<std::string>{"save/copy.jpg"}));
    }
}

std::vector<KillCase> KillCases() {
    std::vector<KillCase> cases;
    for (const PendingKind kind : {PendingKind::Unnamed, PendingKind::Hidden}) {
        for (const KillPoint point :
             {KillPoint::AtStart, KillPoint::Quarter, KillPoint::Half, KillPoint::AllBytes})
            cases.push_back({kind, SIGKILL, point});
        cases.push_back({kind, SIGTERM, KillPoint::Half});
        cases.push_back({kind, SIGHUP, KillPoint::Half});
        // Signal 0 is a placeholder: the test waits for this child to end and sends it nothing.
        cases.push_back({kind, 0, KillPoint::Never});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Points, CopyKilled, testing::ValuesIn(KillCases()), CaseName);

}  // namespace
}  // namespace tolvane
