#include "platform/file_for_reading.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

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
// writer or a terminal device is reported, never opened for reading.
TEST_P(OpenForReadingCases, RefusesAllButRegularFilesWithoutWaiting) {
    const OpenCase& c = GetParam();
    TempTree tree;
    const std::string path = c.make(tree);
    const FileForReading file = OpenForReading(path);
    EXPECT_FALSE(file.fd.IsOpen());
    EXPECT_EQ(file.error, c.error);
    EXPECT_EQ(file.notRegular, c.notRegular);
}

const OpenCase kOpenCases[] = {
    {"Missing", [](const TempTree& t) { return t.Path("gone.jpg"); }, ENOENT, false},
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
