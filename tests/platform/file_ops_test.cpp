#include "platform/file_ops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <vector>

#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::TempTree;

using RenameFunction = ActResult (*)(int, const std::string&, int, const std::string&);

// The kernel's no-replace rename and both fallbacks behave alike.
class Rename : public testing::TestWithParam<RenameFunction> {};

TEST_P(Rename, RenamesToAFreeName) {
    TempTree tree;
    const std::string from = tree.File("a.jpg", "picture");
    EXPECT_EQ(GetParam()(AT_FDCWD, from, AT_FDCWD, tree.Path("b.jpg")).status, ActStatus::Done);
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"b.jpg"}));
    EXPECT_EQ(TempTree::Read(tree.Path("b.jpg")), "picture");
}

TEST_P(Rename, NeverReplacesAnExistingName) {
    TempTree tree;
    const std::string from = tree.File("a.jpg", "mine");
    const std::string to = tree.File("b.jpg", "theirs");
    EXPECT_EQ(GetParam()(AT_FDCWD, from, AT_FDCWD, to).status, ActStatus::Taken);
    EXPECT_EQ(TempTree::Read(from), "mine");
    EXPECT_EQ(TempTree::Read(to), "theirs");
}

TEST_P(Rename, MissingSourceFailsAndLeavesNoClaim) {
    TempTree tree;
    const ActResult result =
        GetParam()(AT_FDCWD, tree.Path("none.jpg"), AT_FDCWD, tree.Path("b.jpg"));
    EXPECT_EQ(result.status, ActStatus::Failed);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_TRUE(tree.Files().empty());
}

// Names relative to open folders stay in those folders.
TEST_P(Rename, NamesAreRelativeToTheOpenFolders) {
    TempTree tree;
    tree.File("a/x.jpg", "picture");
    tree.Folder("b");
    const UniqueFd a(open(tree.Path("a").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const UniqueFd b(open(tree.Path("b").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    EXPECT_EQ(GetParam()(a.Get(), "x.jpg", b.Get(), "y.jpg").status, ActStatus::Done);
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"b/y.jpg"}));
}

INSTANTIATE_TEST_SUITE_P(
    KernelAndFallbacks, Rename,
    testing::Values(RenameFunction([](int fromFolder, const std::string& from, int toFolder,
                                      const std::string& to) {
                        return RenameNoReplaceAt(fromFolder, from, toFolder, to);
                    }),
                    &RenameNoReplaceByLinkAt,
                    RenameFunction([](int fromFolder, const std::string& from, int toFolder,
                                      const std::string& to) {
                        return RenameNoReplaceByClaimAt(fromFolder, from, toFolder, to);
                    })),
    [](const testing::TestParamInfo<RenameFunction>& info) {
        return std::string(info.index == 0 ? "Kernel" : info.index == 1 ? "Link" : "Claim");
    });

// Notes of one folder: whether each name was taken when it was announced,
// and whether its identity, once told, is the file's under that name; the
// targets the copies were about to be named, and whether each identity
// told then is the one the name then shows.
class FolderNotes : public ScratchNotes {
public:
    explicit FolderNotes(std::string folder) : m_folder(std::move(folder)) {}
    bool Creating(const std::string& target, bool copy, const std::string& name) override {
        EXPECT_EQ(copy, copyActs) << target;
        taken.push_back(PathExists(m_folder + "/" + name));
        announced.push_back(name);
        return true;
    }
    bool Created(const std::string&, bool, const std::string& name,
                 const FileIdentity& identity) override {
        EXPECT_EQ(name, announced.back());
        FileIdentity found;
        EXPECT_TRUE(IdentityOf(m_folder + "/" + name, found)) << name;
        EXPECT_EQ(found.inode, identity.inode) << name;
        EXPECT_EQ(found.device, identity.device) << name;
        told.push_back(name);
        return true;
    }
    bool Naming(const std::string& target, const FileIdentity& copy) override {
        namedTaken.push_back(PathExists(m_folder + "/" + target));
        named.push_back(target);
        namedAs.push_back(copy);
        return true;
    }
    bool copyActs = false;
    std::vector<std::string> announced;
    std::vector<bool> taken;
    std::vector<std::string> told;
    std::vector<std::string> named;
    std::vector<bool> namedTaken;  // whether the name was there when the copy was about to get it
    std::vector<FileIdentity> namedAs;

private:
    std::string m_folder;
};

// A file a fallback creates under a name of its own is announced before it
// exists and told once it does: a claim on a rename's target, and a hidden
// copy, then the claim on the name it is published under. A copy's identity
// is told before each name it is offered, and is the one the name shows.
TEST(ScratchNotes, HearOfEachFileAnActCreates) {
    TempTree tree;
    const std::string from = tree.File("a.jpg", "picture");
    const UniqueFd folder(open(tree.Root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    FolderNotes renames(tree.Root());
    ASSERT_EQ(
        RenameNoReplaceAt(folder.Get(), "a.jpg", folder.Get(), "b.jpg", {&renames, "b.jpg", false})
            .status,
        ActStatus::Done);
    // The kernel's no-replace rename creates nothing of its own.
    EXPECT_TRUE(renames.announced.empty());
    ASSERT_EQ(RenameNoReplaceByClaimAt(folder.Get(), "b.jpg", folder.Get(), "c.jpg",
                                       {&renames, "c.jpg", false})
                  .status,
              ActStatus::Done);
    EXPECT_EQ(renames.announced, std::vector<std::string>{"c.jpg"});
    EXPECT_EQ(renames.taken, std::vector<bool>{false});
    EXPECT_EQ(renames.told, renames.announced);
    EXPECT_TRUE(renames.named.empty());

    ForceFallbacks({true, true, nullptr});
    FolderNotes copies(tree.Root());
    copies.copyActs = true;
    PendingCopy copy;
    const UniqueFd source(open(tree.Path("c.jpg").c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    ASSERT_EQ(fstat(source.Get(), &st), 0);
    const ActResult made =
        copy.Make(source.Get(), st, folder.Get(), PendingKind::Unnamed, {&copies, "c.jpg", true});
    const ActResult taken = copy.Publish("c.jpg", {&copies, "c.jpg", true});
    const ActResult published = copy.Publish("d.jpg", {&copies, "d.jpg", true});
    ForceFallbacks({});
    ASSERT_EQ(made.status, ActStatus::Done);
    EXPECT_EQ(taken.status, ActStatus::Taken);
    ASSERT_EQ(published.status, ActStatus::Done);
    ASSERT_EQ(copies.announced.size(), 3u);
    EXPECT_EQ(copies.announced[0].rfind(".tolvane-copy-", 0), 0u);
    EXPECT_EQ(copies.announced[1], "c.jpg");  // taken: nothing was created
    EXPECT_EQ(copies.announced[2], "d.jpg");
    EXPECT_EQ(copies.taken, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(copies.told, (std::vector<std::string>{copies.announced[0], "d.jpg"}));
    EXPECT_EQ(tree.Files(), (std::set<std::string>{"c.jpg", "d.jpg"}));
    EXPECT_EQ(TempTree::Read(tree.Path("d.jpg")), "picture");
    EXPECT_EQ(copies.named, (std::vector<std::string>{"c.jpg", "d.jpg"}));
    EXPECT_EQ(copies.namedTaken, (std::vector<bool>{true, false}));
    FileIdentity named;
    ASSERT_TRUE(IdentityOf(tree.Path("d.jpg"), named));
    ASSERT_EQ(copies.namedAs.size(), 2u);
    EXPECT_TRUE(SameFile(copies.namedAs[1], named));
}

// Every way of copying bytes gives the same bytes, across several buffers
// and with a tail that fills none, and for an empty file; whatever size the
// status gave (a file system may show 0), every byte is copied. A way the
// file systems refuse is not tried again.
class ContentCopyWays : public testing::TestWithParam<ContentCopy> {};

TEST_P(ContentCopyWays, CopiesEveryByteFromTheStart) {
    TempTree tree;
    std::string bytes(200003, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    for (const std::string& content : {bytes, std::string()}) {
        for (const std::uint64_t size : {std::uint64_t{content.size()}, std::uint64_t{0}}) {
            const std::string from = tree.File("from.jpg", content);
            const UniqueFd in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(lseek(in.Get(), 1000, SEEK_SET), 1000);  // left by an earlier read
            const std::string to = tree.Path("to.jpg");
            unlink(to.c_str());
            const UniqueFd out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            const bool cloneRefused = ioctl(out.Get(), FICLONE, in.Get()) != 0;
            ASSERT_EQ(ftruncate(out.Get(), 0), 0);
            ContentCopy way = GetParam();
            ASSERT_TRUE(CopyContent(in.Get(), out.Get(), way, size));
            EXPECT_EQ(TempTree::Read(to), content);
            if (GetParam() == ContentCopy::Clone)
                EXPECT_EQ(way == ContentCopy::Clone, !cloneRefused);
            else
                EXPECT_GE(static_cast<int>(way), static_cast<int>(GetParam()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ContentCopyWays,
    testing::Values(ContentCopy::Clone, ContentCopy::Range, ContentCopy::Buffer),
    [](const testing::TestParamInfo<ContentCopy>& info) {
        return std::string(info.index == 0 ? "Clone" : info.index == 1 ? "Range" : "Buffer");
    });

// The unnamed file and the hidden-name fallback behave alike.
class Copy : public testing::TestWithParam<PendingKind> {
protected:
    // Names in the folder that a listing shows, dot names included.
    static std::set<std::string> Names(const std::string& folder) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_P(Copy, CopiesContentTimeAndPermissionsAndKeepsTheSource) {
    TempTree tree;
    const std::string from = tree.File("a.jpg", std::string(300000, 'p'), 1000000000);
    ASSERT_EQ(chmod(from.c_str(), 0640), 0);
    const std::string to = tree.Path("copy.jpg");
    ASSERT_EQ(CopyNoReplace(from, to, GetParam()).status, ActStatus::Done);

    struct stat source, copy;
    ASSERT_EQ(stat(from.c_str(), &source), 0);
    ASSERT_EQ(stat(to.c_str(), &copy), 0);
    EXPECT_EQ(TempTree::Read(to), TempTree::Read(from));
    EXPECT_EQ(copy.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(copy.st_mode & 07777, 0640u);
    EXPECT_EQ(source.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(Names(tree.Root()), (std::set<std::string>{"a.jpg", "copy.jpg"}));
}

// A setuid program copied by root would run as root; the other bits stay.
TEST_P(Copy, DropsSetuidAndSetgidButKeepsTheOtherBits) {
    TempTree tree;
    const std::string from = tree.File("tool.jpg", "#!/bin/sh\n");
    ASSERT_EQ(chmod(from.c_str(), 07755), 0);
    const std::string to = tree.Path("copy.jpg");
    ASSERT_EQ(CopyNoReplace(from, to, GetParam()).status, ActStatus::Done);
    struct stat copy;
    ASSERT_EQ(stat(to.c_str(), &copy), 0);
    EXPECT_EQ(copy.st_mode & 07777, 01755u);
}

TEST_P(Copy, NeverReplacesAnExistingName) {
    TempTree tree;
    const std::string from = tree.File("a.jpg", "mine");
    const std::string to = tree.File("b.jpg", "theirs");
    EXPECT_EQ(CopyNoReplace(from, to, GetParam()).status, ActStatus::Taken);
    EXPECT_EQ(TempTree::Read(to), "theirs");
    EXPECT_EQ(Names(tree.Root()), (std::set<std::string>{"a.jpg", "b.jpg"}));
}

// Made once, the copy shows no visible name until it is published, stays
// pending past a taken name, and takes the next free one.
TEST_P(Copy, PendingCopyIsInvisibleUntilItTakesAFreeName) {
    TempTree tree;
    const std::string from = tree.File("src/a.jpg", "mine", 1000000000);
    tree.File("save/b.jpg", "theirs");
    PendingCopy copy;
    ASSERT_EQ(copy.Make(from, tree.Path("save"), GetParam()).status, ActStatus::Done);
    EXPECT_EQ(copy.Kind(), GetParam());
    std::set<std::string> visible;
    for (const std::string& name : Names(tree.Path("save")))
        if (name[0] != '.') visible.insert(name);
    EXPECT_EQ(visible, (std::set<std::string>{"b.jpg"}));

    ASSERT_EQ(unlink(from.c_str()), 0);  // the copy is made: its source is not read again
    EXPECT_EQ(copy.Publish("b.jpg").status, ActStatus::Taken);
    EXPECT_TRUE(copy.IsPending());
    EXPECT_EQ(copy.Publish("c.jpg").status, ActStatus::Done);
    EXPECT_FALSE(copy.IsPending());
    EXPECT_EQ(TempTree::Read(tree.Path("save/b.jpg")), "theirs");
    EXPECT_EQ(TempTree::Read(tree.Path("save/c.jpg")), "mine");
    EXPECT_EQ(Names(tree.Path("save")), (std::set<std::string>{"b.jpg", "c.jpg"}));
}

TEST_P(Copy, DiscardedCopyLeavesNothing) {
    TempTree tree;
    const std::string from = tree.File("src/a.jpg", "mine");
    tree.Folder("save");
    {
        PendingCopy copy;
        ASSERT_EQ(copy.Make(from, tree.Path("save"), GetParam()).status, ActStatus::Done);
    }
    PendingCopy copy;
    ASSERT_EQ(copy.Make(from, tree.Path("save"), GetParam()).status, ActStatus::Done);
    copy.Discard();
    EXPECT_EQ(copy.Publish("a.jpg").status, ActStatus::Failed);
    EXPECT_TRUE(Names(tree.Path("save")).empty());
}

// Links and anything but a regular file are not copied: a link may lead
// where the run must not read, a pipe would block the run.
TEST_P(Copy, RefusesLinksAndPipes) {
    TempTree tree;
    tree.File("a.jpg");
    ASSERT_EQ(symlink("a.jpg", tree.Path("link.jpg").c_str()), 0);
    ASSERT_EQ(mkfifo(tree.Path("pipe.jpg").c_str(), 0600), 0);
    tree.Folder("save");
    for (const char* name : {"link.jpg", "pipe.jpg"}) {
        const ActResult result =
            CopyNoReplace(tree.Path(name), tree.Path("save/copy.jpg"), GetParam());
        EXPECT_EQ(result.status, ActStatus::Failed) << name;
        EXPECT_NE(result.error, 0) << name;
    }
    EXPECT_TRUE(Names(tree.Path("save")).empty());
}

// A copy that fails part-way (here: the file-size limit, as a full disk
// would) leaves no partial file behind.
TEST_P(Copy, FailureLeavesNoPartialTarget) {
    TempTree tree;
    const std::string from = tree.File("big.jpg", std::string(1 << 20, 'b'));
    const std::string to = tree.Path("copy.jpg");

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ActResult result = CopyNoReplace(from, to, GetParam());
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);

    EXPECT_EQ(result.status, ActStatus::Failed);
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_FALSE(PathExists(to));
    EXPECT_EQ(Names(tree.Root()), (std::set<std::string>{"big.jpg"}));
    EXPECT_EQ(TempTree::Read(from).size(), 1u << 20);
}

INSTANTIATE_TEST_SUITE_P(UnnamedAndHidden, Copy,
                         testing::Values(PendingKind::Unnamed, PendingKind::Hidden),
                         [](const testing::TestParamInfo<PendingKind>& info) {
                             return std::string(info.index == 0 ? "Unnamed" : "Hidden");
                         });

TEST(PathExists, SeesFilesFoldersAndDanglingLinks) {
    TempTree tree;
    EXPECT_TRUE(PathExists(tree.File("a.jpg")));
    EXPECT_TRUE(PathExists(tree.Folder("sub")));
    ASSERT_EQ(symlink("missing", tree.Path("dangling.jpg").c_str()), 0);
    EXPECT_TRUE(PathExists(tree.Path("dangling.jpg")));
    EXPECT_FALSE(PathExists(tree.Path("none.jpg")));
}

}  // namespace
}  // namespace tolvane
