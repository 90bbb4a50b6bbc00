/*
 * Runs the calls that take paths on a real folder whose path is longer than PATH_MAX. Each case
 * gets a new DeepFolder, passes its path as plain text to the functions under test, and returns
 * one bool for all their answers. The folder's names are then listed and compared with those the
 * case expects to remain. Setup, listing and reading back go through descriptors and short names,
 * so they do not depend on the functions being tested.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <set>

#include "platform/file_for_reading.h"
#include "platform/file_identity.h"
#include "platform/file_ops.h"
#include "platform/file_time.h"
#include "platform/folder_checks.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::TempTree;

// A folder whose path is longer than PATH_MAX, holding p.jpg ("photo"),
// to-p (a link to it) and sub/ (empty).
class DeepFolder {
public:
    DeepFolder() {
        const std::string part(200, 'n');
        m_path = m_tree.Path(m_tree.DeepFolders("deep", part, 25));
        m_fd.Reset(open(m_tree.Path("deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (int level = 0; level < 25; ++level)
            m_fd.Reset(openat(m_fd.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const UniqueFd photo(openat(m_fd.Get(), "p.jpg", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        if (write(photo.Get(), "photo", 5) != 5) ADD_FAILURE() << "cannot write p.jpg";
        // Set after the write, which would itself move the last-write time. The LastWriteTime case
        // expects exactly this value.
        const struct timespec times[2] = {{TempTree::kDefaultTime, 0}, {TempTree::kDefaultTime, 0}};
        futimens(photo.Get(), times);
        // The link's target is relative, so it is resolved from the deep folder and stays short.
        symlinkat("p.jpg", m_fd.Get(), "to-p");
        mkdirat(m_fd.Get(), "sub", 0700);
    }

    const std::string& Path() const { return m_path; }

    // The names in the folder and, as "sub/name", in sub, read through
    // descriptors.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        List(m_fd.Get(), ".", "", names);
        List(m_fd.Get(), "sub", "sub/", names);
        return names;
    }

    // Returns at most 64 bytes, enough for the five that p.jpg holds. A file that cannot be opened
    // or read gives a text that no case expects, so the comparison fails.
    std::string Read(const std::string& name) const {
        const UniqueFd file(openat(m_fd.Get(), name.c_str(), O_RDONLY | O_CLOEXEC));
        char buffer[64];
        const ssize_t n = file.IsOpen() ? read(file.Get(), buffer, sizeof buffer) : -1;
        return n < 0 ? std::string("(unreadable)") : std::string(buffer, static_cast<size_t>(n));
    }

private:
    // Adds the folder's names to the set, leaving out those that begin with a dot, "." and ".."
    // among them. A folder that cannot be opened adds nothing, which shows up as missing names in
    // the test.
    static void List(int folder, const char* name, const std::string& prefix,
                     std::set<std::string>& names) {
        // Opening "." again gives a descriptor with a read position of its own. The stream takes
        // that one over and closedir closes it, while m_fd stays open for later calls.
        DIR* dir = fdopendir(openat(folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir) return;
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.insert(prefix + entry->d_name);
        closedir(dir);
    }

    // Members are destroyed in reverse order, so m_fd goes before the tree it points into.
    TempTree m_tree;
    std::string m_path;
    UniqueFd m_fd;
};

struct CallCase {
    const char* name;
    // Calls with paths into the folder and says whether each answer was right.
    std::function<bool(const std::string& folder, const DeepFolder& deep)> call;
    std::set<std::string> after;  // the folder's names afterwards
};

// Must stand above kCalls: objects in one file are initialized in order, and the table copies this
// set.
const std::set<std::string> kUnchanged = {"p.jpg", "to-p", "sub"};

const CallCase kCalls[] = {
    {"LastWriteTime",
     [](const std::string& folder, const DeepFolder&) {
         FileTime time;
         return LastWriteTime(folder + "/p.jpg", time) && time.seconds == TempTree::kDefaultTime &&
                LastWriteTime(folder + "/to-p", time) && !LastWriteTime(folder + "/no.jpg", time);
     },
     kUnchanged},
    {"PathExists",
     [](const std::string& folder, const DeepFolder&) {
         return PathExists(folder + "/p.jpg") && PathExists(folder + "/sub/") &&
                !PathExists(folder + "/no.jpg");
     },
     kUnchanged},
    {"Identities",
     [](const std::string& folder, const DeepFolder&) {
         // IdentityOf describes the link itself, while TargetIdentityOf follows it to p.jpg. The
         // missing file comes last because that call is handed photo again, after its inode has
         // been compared.
         FileIdentity photo, link, target;
         return IdentityOf(folder + "/p.jpg", photo) && photo.regular && photo.size == 5 &&
                IdentityOf(folder + "/to-p", link) && !link.regular &&
                TargetIdentityOf(folder + "/to-p", target) && target.inode == photo.inode &&
                !IdentityOf(folder + "/no.jpg", photo);
     },
     kUnchanged},
    {"OpenForReading",
     [](const std::string& folder, const DeepFolder&) {
         // The read asks for 8 bytes and must get 5. The buffer has no terminating zero, so the
         // string is built with its length. A link as the last part is refused with ELOOP.
         const FileForReading file = OpenForReading(folder + "/p.jpg");
         char buffer[8];
         return file.fd.IsOpen() && file.identity.size == 5 &&
                read(file.fd.Get(), buffer, 8) == 5 && std::string(buffer, 5) == "photo" &&
                OpenForReading(folder + "/to-p").error == ELOOP;
     },
     kUnchanged},
    {"FolderChecks",
     [](const std::string& folder, const DeepFolder&) {
         // The first check succeeds in the same long folder, so ENAMETOOLONG in the second comes
         // from the 300-character name, not from the path. The expected names also show that no
         // new.jpg is left behind.
         return CheckCanCreate(folder, "new.jpg").status == ActStatus::Done &&
                CheckCanCreate(folder + "/", std::string(300, 'x')).error == ENAMETOOLONG &&
                CheckCanCreate(folder + "/gone", "new.jpg").error == ENOENT &&
                IsSameFolder(folder, folder + "/sub/..") && !IsSameFolder(folder, folder + "/sub");
     },
     kUnchanged},
    {"RenameNoReplace",
     [](const std::string& folder, const DeepFolder& deep) {
         // The order matters: the first rename creates the name that the second must find taken.
         // Reading "photo" afterwards shows that the refused rename did not overwrite it. The link
         // to-p is still listed although its target has moved.
         return RenameNoReplace(folder + "/p.jpg", folder + "/sub/q.jpg").status ==
                    ActStatus::Done &&
                RenameNoReplace(folder + "/to-p", folder + "/sub/q.jpg").status ==
                    ActStatus::Taken &&
                deep.Read("sub/q.jpg") == "photo";
     },
     {"to-p", "sub", "sub/q.jpg"}},
    {"CopyNoReplace",
     [](const std::string& folder, const DeepFolder& deep) {
         return CopyNoReplace(folder + "/p.jpg", folder + "/sub/c.jpg").status == ActStatus::Done &&
                CopyNoReplace(folder + "/p.jpg", folder + "/sub/c.jpg").status ==
                    ActStatus::Taken &&
                deep.Read("sub/c.jpg") == "photo";
     },
     {"p.jpg", "to-p", "sub", "sub/c.jpg"}},
    {"RemoveFile",
     [](const std::string& folder, const DeepFolder&) {
         // Removing the link must leave p.jpg, the file it leads to, in place.
         return RemoveFile(folder + "/to-p").status == ActStatus::Done &&
                RemoveFile(folder + "/no.jpg").error == ENOENT;
     },
     {"p.jpg", "sub"}},
};

class LongPathCalls : public testing::TestWithParam<CallCase> {};

// Every call that takes a path reaches a file whose path passes PATH_MAX,
// and answers as it would for a short path.
TEST_P(LongPathCalls, ReachFilesBeyondThePathLimit) {
    const DeepFolder deep;
    // Without this the calls could pass on a path that is merely long and prove nothing about the
    // limit.
    ASSERT_GT(deep.Path().size(), static_cast<std::size_t>(PATH_MAX));
    EXPECT_TRUE(GetParam().call(deep.Path(), deep));
    EXPECT_EQ(deep.Names(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Calls, LongPathCalls, testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane
