#include "platform/file_for_reading.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <utility>

#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::TempTree;

struct OpenCase {
    const char* name;
    std::function<std::string(const TempTree&)> make;  // makes the entry, gives its path
    int error;                                         // errno expected, 0 for none
    bool notRegular;                                   // expected
};

std::ostream& operator<<(std::ostream& out, const OpenCase& c) { return out << c.name; }

class OpenForReadingCases : public testing::TestWithParam<OpenCase> {};

// Whatever sits at the path, the call returns at once: a FIFO without a
// writer or a terminal device is reported, never opened for reading; the
// same whether the file is looked up from a kept folder or by its path.
TEST_P(OpenForReadingCases, RefusesAllButRegularFilesWithoutWaiting) {
    const OpenCase& c = GetParam();
    TempTree tree;
    const std::string path = c.make(tree);
    ReadingFolder kept;
    for (ReadingFolder* folder : {static_cast<ReadingFolder*>(nullptr), &kept}) {
        const FileForReading file = OpenForReading(path, folder);
        EXPECT_FALSE(file.fd.IsOpen());
        EXPECT_EQ(file.error, c.error);
        EXPECT_EQ(file.notRegular, c.notRegular);
    }
}

const OpenCase kOpenCases[] = {
    {"Missing", [](const TempTree& t) { return t.Path("gone.jpg"); }, ENOENT, false},
    {"InAMissingFolder", [](const TempTree& t) { return t.Path("gone/photo.jpg"); }, ENOENT, false},
    {"BelowAFile", [](const TempTree& t) { return t.File("photo.jpg") + "/inner.jpg"; }, ENOTDIR,
     false},
    {"Folder", [](const TempTree& t) { return t.Folder("folder.jpg"); }, 0, true},
    {"Fifo",
     [](const TempTree& t) {
         const std::string path = t.Path("pipe.jpg");
         mkfifo(path.c_str(), 0600);
         return path;
     },
     0, true},
    {"Device", [](const TempTree&) { return std::string("/dev/null"); }, 0, true},
    {"LinkToAFile",
     [](const TempTree& t) {
         const std::string path = t.Path("link.jpg");
         symlink(t.File("photo.jpg").c_str(), path.c_str());
         return path;
     },
     ELOOP, false},
};

INSTANTIATE_TEST_SUITE_P(Entries, OpenForReadingCases, testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpenForReading, OpensARegularFileWithItsSizeAndLastWriteTime) {
    TempTree tree;
    const FileForReading file =
        OpenForReading(tree.File("photo.jpg", "12345", TempTree::kDefaultTime + 7));
    ASSERT_TRUE(file.fd.IsOpen());
    EXPECT_EQ(file.identity.size, 5u);
    EXPECT_EQ(file.identity.mtimeSeconds, TempTree::kDefaultTime + 7);
    EXPECT_TRUE(file.identity.regular);
    EXPECT_EQ(file.error, 0);
    char buffer[8] = {};
    EXPECT_EQ(read(file.fd.Get(), buffer, sizeof buffer), 5);
}

// A reader keeps the folder of the file it opened last: the next file is
// looked up in its own folder, never in the one kept before.
TEST(OpenForReading, KeptFolderFollowsTheFilesFromFolderToFolder) {
    TempTree tree;
    const std::string inA = tree.File("a/photo.jpg", "1");
    const std::string inB = tree.File("b/photo.jpg", "22");
    const std::string inSub = tree.File("a/sub/photo.jpg", "333");
    ReadingFolder folder;
    for (const auto& [path, size] : {std::pair{inA, 1u}, {inB, 2u}, {inSub, 3u}, {inA, 1u}}) {
        const FileForReading file = OpenForReading(path, &folder);
        ASSERT_TRUE(file.fd.IsOpen()) << path;
        EXPECT_EQ(file.identity.size, size) << path;
    }
}

TEST(OpenForReading, FileWithoutReadPermissionGivesTheReason) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempTree tree;
    const std::string path = tree.File("locked.jpg");
    chmod(path.c_str(), 0);
    const FileForReading file = OpenForReading(path);
    EXPECT_FALSE(file.fd.IsOpen());
    EXPECT_EQ(file.error, EACCES);
}

}  // namespace
}  // namespace tolvane
