#include "run/collect/file_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/path_parts.h"
#include "run/formats/file_formats.h"
#include "support/fd_limit.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::TempTree;

// Removes a chain of levels folders named part, each holding p.jpg, from
// the bottom up through descriptors: the whole path is too long to name.
void RemoveDeep(const std::string& root, const std::string& part, int levels) {
    std::vector<int> fds{open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    for (int level = 0; level < levels; ++level)
        fds.push_back(openat(fds.back(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int level = levels; level > 0; --level) {
        unlinkat(fds[level], "p.jpg", 0);
        close(fds[level]);
        unlinkat(fds[level - 1], part.c_str(), AT_REMOVEDIR);
    }
    close(fds[0]);
}

std::set<std::string> Collected(const CFileList& list, const TempTree& tree) {
    std::set<std::string> relative;
    for (std::size_t i = 0; i < list.GetSize(); ++i)
        relative.insert(list.GetAt(i).substr(tree.Root().size() + 1));
    return relative;
}

class Collector : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"IMG_0001.jpg", "IMG_0002.JPG", "scan.jpeg", "IMG_0003.Jpg", "clip.mp4", "x.jp",
              "README", ".hidden.jpg", ".thumbs/t.jpg", "holiday.jpg/inside.png", "2013/b.jpg",
              "2013/deep/c.GIF", "2013/.git/d.jpg"})
            tree.File(name);
    }
    TempTree tree;
};

TEST_F(Collector, CollectsMatchingFilesBelowTheFolderAndSkipsDotNames) {
    CFileList list;
    EXPECT_EQ(list.Collect(tree.Root(), BuildFilterText(false), true), 6u);
    EXPECT_EQ(Collected(list, tree),
              (std::set<std::string>{"IMG_0001.jpg", "IMG_0002.JPG", "scan.jpeg",
                                     "holiday.jpg/inside.png", "2013/b.jpg", "2013/deep/c.GIF"}));
}

// A listing kept for the name index holds every name of each folder the
// collection entered, whatever it names (a dot name, a folder, a link, a
// file of no collected kind), under the folder as its collected paths spell
// it; folders it did not enter are not listed. Clear stops the keeping.
TEST_F(Collector, KeptListingsHoldEveryNameOfEachFolderEntered) {
    ASSERT_EQ(symlink("IMG_0001.jpg", tree.Path("link.jpg").c_str()), 0);
    CFileList list;
    list.KeepListings(true);
    list.Collect(tree.Root() + "/", BuildFilterText(false), true);
    std::map<std::string, std::set<std::string>> listed;
    for (FolderListing& listing : list.TakeListings())
        for (const std::string_view name : listing.Names()) listed[listing.folder].emplace(name);
    const std::string root = tree.Root();
    EXPECT_EQ(listed,
              (std::map<std::string, std::set<std::string>>{
                  {root,
                   {"IMG_0001.jpg", "IMG_0002.JPG", "scan.jpeg", "IMG_0003.Jpg", "clip.mp4", "x.jp",
                    "README", ".hidden.jpg", ".thumbs", "holiday.jpg", "2013", "link.jpg"}},
                  {root + "/holiday.jpg", {"inside.png"}},
                  {root + "/2013", {"b.jpg", "deep", ".git"}},
                  {root + "/2013/deep", {"c.GIF"}}}));
    for (std::size_t i = 0; i < list.GetSize(); ++i)
        EXPECT_EQ(listed.count(FolderOf(list.GetAt(i))), 1u) << list.GetAt(i);
    EXPECT_TRUE(list.TakeListings().empty());

    list.Clear();
    list.Collect(tree.Root(), BuildFilterText(false), true);
    EXPECT_TRUE(list.TakeListings().empty());
}

TEST_F(Collector, VideoListsAddVideos) {
    CFileList list;
    EXPECT_EQ(list.Collect(tree.Root(), BuildFilterText(true), true), 7u);
    EXPECT_TRUE(Collected(list, tree).count("clip.mp4"));
}

TEST_F(Collector, WithoutRecursionOnlyTheFoldersOwnFiles) {
    CFileList list;
    list.Collect(tree.Root(), BuildFilterText(false), false);
    EXPECT_EQ(Collected(list, tree),
              (std::set<std::string>{"IMG_0001.jpg", "IMG_0002.JPG", "scan.jpeg"}));
}

TEST_F(Collector, TrailingSlashGivesTheSamePaths) {
    CFileList plain, slashed;
    plain.Collect(tree.Root(), BuildFilterText(false), true);
    slashed.Collect(tree.Root() + "/", BuildFilterText(false), true);
    ASSERT_EQ(plain.GetSize(), slashed.GetSize());
    for (std::size_t i = 0; i < plain.GetSize(); ++i) EXPECT_EQ(plain.GetAt(i), slashed.GetAt(i));
    EXPECT_EQ(plain.GetAt(0).find("//"), std::string::npos);
}

// Depth first, pre-order: a folder's files are appended where the folder is
// met, so the files of one folder and everything below it stand together.
TEST_F(Collector, SubfolderFilesStandTogether) {
    CFileList list;
    list.Collect(tree.Root(), "", true);
    std::vector<std::string> order;
    for (std::size_t i = 0; i < list.GetSize(); ++i) order.push_back(list.GetAt(i));
    const std::string prefix = tree.Path("2013/");
    const auto first = std::find_if(order.begin(), order.end(),
                                    [&](const std::string& p) { return p.rfind(prefix, 0) == 0; });
    const auto count = std::count_if(order.begin(), order.end(),
                                     [&](const std::string& p) { return p.rfind(prefix, 0) == 0; });
    ASSERT_EQ(count, 2);
    EXPECT_TRUE(first[0].rfind(prefix, 0) == 0 && first[1].rfind(prefix, 0) == 0);
}

TEST_F(Collector, EmptyFilterTakesEveryFileWithoutADotName) {
    CFileList list;
    EXPECT_EQ(list.Collect(tree.Root(), "*.*", true), 10u);
}

TEST_F(Collector, SecondCollectAppends) {
    CFileList list;
    list.Collect(tree.Root(), BuildFilterText(false), true);
    EXPECT_EQ(list.Collect(tree.Root(), BuildFilterText(false), true), 12u);
    list.Clear();
    EXPECT_EQ(list.GetSize(), 0u);
}

TEST(CollectorErrors, MissingFolderGivesNothingAndIsRecorded) {
    TempTree tree;
    CFileList list;
    EXPECT_EQ(list.Collect(tree.Path("missing"), BuildFilterText(false), true), 0u);
    ASSERT_EQ(list.UnreadableFolders().size(), 1u);
    EXPECT_EQ(list.UnreadableFolders()[0].path, tree.Path("missing"));
    EXPECT_EQ(list.UnreadableFolders()[0].error, Error::System(ENOENT));
}

// A link is not a photo: links to matching files are counted, never
// collected, and links to folders are not followed.
TEST(CollectorLinks, LinksAreNeitherCollectedNorFollowedAndAreCounted) {
    TempTree tree;
    tree.File("a/p.jpg");
    tree.File("notes.txt");
    ASSERT_EQ(symlink("..", tree.Path("a/up").c_str()), 0);
    ASSERT_EQ(symlink("a", tree.Path("again").c_str()), 0);
    ASSERT_EQ(symlink("a/p.jpg", tree.Path("link.jpg").c_str()), 0);
    ASSERT_EQ(symlink("p.jpg", tree.Path("a/second.JPG").c_str()), 0);
    ASSERT_EQ(symlink("notes.txt", tree.Path("notes-link.txt").c_str()), 0);
    ASSERT_EQ(symlink("missing.jpg", tree.Path("dangling.jpg").c_str()), 0);
    CFileList list;
    list.Collect(tree.Root(), BuildFilterText(false), true);
    EXPECT_EQ(Collected(list, tree), (std::set<std::string>{"a/p.jpg"}));
    EXPECT_EQ(list.LinksLeftOut(), 2u);
    EXPECT_TRUE(list.UnreadableFolders().empty());
    list.Clear();
    EXPECT_EQ(list.LinksLeftOut(), 0u);
}

// The folders a NAS or a system keeps for itself are skipped below the
// source, whatever their letter case, and counted; a file of such a name,
// a name that only begins like one, and the source folder itself are not
// skipped. Walking all folders takes them as any other.
TEST(CollectorSystemFolders, AreSkippedAndCountedUnlessAllFoldersAreWalked) {
    TempTree tree;
    tree.File("@eaDir/p.jpg");
    for (const char* folder :
         {"a/@eaDir/IMG_0001.JPG/SYNOPHOTO_THUMB_XL.jpg", "#recycle/r.jpg", "#Snapshot/s.jpg",
          "a/@Recycle/r.jpg", "@Recently-Snapshot/s.jpg", "$Recycle.Bin/r.jpg",
          "System Volume Information/v.jpg", "lost+found/l.jpg"})
        tree.File(std::string("@eaDir/") + folder);
    tree.File("@eaDir/@eaDirs/kept.jpg");
    tree.File("@eaDir/a/lost+found.jpg");
    const std::set<std::string> own = {"@eaDir/p.jpg", "@eaDir/@eaDirs/kept.jpg",
                                       "@eaDir/a/lost+found.jpg"};
    CFileList list;
    list.Collect(tree.Path("@eaDir"), BuildFilterText(false), true);
    EXPECT_EQ(Collected(list, tree), own);
    EXPECT_EQ(list.SystemFoldersSkipped(), 8u);

    list.Clear();
    EXPECT_EQ(list.SystemFoldersSkipped(), 0u);
    list.WalkAllFolders(true);
    list.Collect(tree.Path("@eaDir"), BuildFilterText(false), true);
    EXPECT_EQ(Collected(list, tree).size(), own.size() + 8);
    EXPECT_EQ(list.SystemFoldersSkipped(), 0u);
    EXPECT_TRUE(IsSystemFolderName("$RECYCLE.BIN"));
    EXPECT_FALSE(IsSystemFolderName("recycle"));
}

// The save folder below the source is skipped wherever it sits, also when
// it is named through another path.
struct LeftOutCase {
    const char* save;     // relative to the root
    const char* givenAs;  // how the run names it, relative to the root
};

class CollectorSaveFolder : public testing::TestWithParam<LeftOutCase> {};

TEST_P(CollectorSaveFolder, IsLeftOutWithEverythingBelowIt) {
    TempTree tree;
    tree.File("src/a.jpg");
    tree.File("src/x/b.jpg");
    tree.File(std::string(GetParam().save) + "/copy.jpg");
    tree.File(std::string(GetParam().save) + "/deeper/copy2.jpg");
    if (std::string(GetParam().givenAs) == "save-link") {
        ASSERT_EQ(symlink(tree.Path(GetParam().save).c_str(), tree.Path("save-link").c_str()), 0);
    }
    CFileList list;
    list.LeaveOut(tree.Path(GetParam().givenAs));
    list.Collect(tree.Path("src"), BuildFilterText(false), true);
    EXPECT_EQ(Collected(list, tree), (std::set<std::string>{"src/a.jpg", "src/x/b.jpg"}));
}

INSTANTIATE_TEST_SUITE_P(Places, CollectorSaveFolder,
                         testing::Values(LeftOutCase{"src/save", "src/save"},
                                         LeftOutCase{"src/x/y/save", "src/x/y/save"},
                                         LeftOutCase{"src/x/y/save", "src/x/y/save/"},
                                         LeftOutCase{"src/save", "src/x/../save"},
                                         LeftOutCase{"src/save", "save-link"}));

// Folders that cannot be opened are recorded with the reason and the rest
// is collected; here the process runs out of descriptors part-way down.
TEST(CollectorErrors, FoldersThatCannotBeOpenedAreRecordedWithTheReason) {
    TempTree tree;
    std::string deep = "d";
    for (int level = 0; level < 12; ++level) {
        tree.File(deep + "/p.jpg");
        deep += "/d";
    }
    tree.File("top.jpg");
    CFileList list;
    {
        const test::FdLimit limit(4);
        list.Collect(tree.Root(), BuildFilterText(false), true);
    }
    ASSERT_EQ(list.UnreadableFolders().size(), 1u);
    EXPECT_EQ(list.UnreadableFolders()[0].error, Error::System(EMFILE));
    const std::string& unread = list.UnreadableFolders()[0].path;
    EXPECT_EQ(unread.rfind(tree.Path("d/d"), 0), 0u) << unread;
    // every folder above the one it could not open was collected
    const std::size_t depth = std::count(unread.begin() + tree.Root().size(), unread.end(), '/');
    EXPECT_EQ(list.GetSize(), depth);
}

// Folders deeper than the system's path limit are collected like any other
// (each is opened from its parent): the acts reach them in pieces.
TEST(CollectorErrors, PathsBeyondTheSystemLimitAreCollected) {
    TempTree tree;
    const std::string part(200, 'n');
    tree.File("top.jpg");
    int fd = open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::set<std::string> expected{"top.jpg"};
    std::string relative;
    for (int level = 0; level < 25; ++level) {
        ASSERT_EQ(mkdirat(fd, part.c_str(), 0700), 0);
        const int sub = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(openat(sub, "p.jpg", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        close(fd);
        fd = sub;
        relative += part + "/";
        expected.insert(relative + "p.jpg");
    }
    close(fd);
    CFileList list;
    EXPECT_EQ(list.Collect(tree.Root(), BuildFilterText(false), true), 26u);
    EXPECT_TRUE(list.UnreadableFolders().empty());
    EXPECT_EQ(Collected(list, tree), expected);
    EXPECT_GT(tree.Path(relative + "p.jpg").size(), static_cast<std::size_t>(PATH_MAX));
    RemoveDeep(tree.Root(), part, 25);
}

// The walk holds a folder open per level: it goes as deep as a path of
// PATH_MAX bytes could (PATH_MAX / 2 levels of one-letter folders), and
// reports the folder below that depth instead of opening it.
TEST(CollectorErrors, FoldersBelowTheDeepestLevelAreReported) {
    constexpr int kDeepest = PATH_MAX / 2;
    struct rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < static_cast<rlim_t>(kDeepest + 64))
        GTEST_SKIP() << "the open-file limit cannot reach " << kDeepest << " folders";
    // Raised for the walk and for the tree's removal, which goes as deep:
    // restored after the tree is gone.
    struct Restore {
        struct rlimit saved;
        ~Restore() { setrlimit(RLIMIT_NOFILE, &saved); }
    } const restore{limit};
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? kDeepest + 64 : limit.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    CFileList list;
    TempTree tree;
    tree.DeepFolders("d", "d", kDeepest + 2);
    tree.File("d/p.jpg");
    list.Collect(tree.Path("d"), BuildFilterText(false), true);
    ASSERT_EQ(list.UnreadableFolders().size(), 1u);
    EXPECT_EQ(list.UnreadableFolders()[0].error, Error::System(ENAMETOOLONG));
    const std::string& unread = list.UnreadableFolders()[0].path;
    EXPECT_EQ(std::count(unread.begin() + tree.Path("d").size(), unread.end(), '/'), kDeepest + 1)
        << unread.size();
    EXPECT_EQ(Collected(list, tree), std::set<std::string>{"d/p.jpg"});
}

// A list holds each folder's path once and the names apart: every path comes
// back byte for byte, in the order given, also when the list goes back to a
// folder it left, and a path with no folder, or right below "/".
TEST(PathStore, GivesEveryPathBackAsGiven) {
    const std::vector<std::string> paths = {
        "/photos/2021/a.jpg",
        "/photos/2021/b.jpg",
        "/photos/2022/a.jpg",
        "/photos/2021/c.mov",
        "/top.jpg",
        "plain.jpg",
        "rel/x/" + std::string(200, 'n') + ".jpg",
        "/photos/2021/a.jpg",
        "/photos/%bytes\xff/\tname.heic",
    };
    PathStore store;
    for (const std::string& path : paths) store.Add(path);
    store.Add("/photos/2022/", "d.jpg");
    ASSERT_EQ(store.Size(), paths.size() + 1);
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(store.At(i), paths[i]);
    EXPECT_EQ(store.At(paths.size()), "/photos/2022/d.jpg");
    EXPECT_EQ(store.NameAt(paths.size()), "d.jpg");
    EXPECT_EQ(store.NameAt(4), "top.jpg");
    EXPECT_EQ(store.NameAt(5), "plain.jpg");
    EXPECT_THROW(store.At(paths.size() + 1), std::out_of_range);
}

// Names fill block after block of text: a name never straddles two, and
// the longest name a list takes comes back whole where a block is nearly full.
TEST(PathStore, NamesAcrossManyBlocksComeBackWhole) {
    PathStore store;
    std::vector<std::string> names;
    for (int i = 0; i < 20000; ++i)
        names.push_back(std::string(1 + i % 250, 'a' + i % 26) + std::to_string(i) + ".jpg");
    names.push_back(std::string(PathStore::kLongestName, 'L'));
    names.push_back("after.jpg");
    for (const std::string& name : names) store.Add("/p/", name);
    for (std::size_t i = 0; i < names.size(); ++i) ASSERT_EQ(store.NameAt(i), names[i]) << i;
    EXPECT_EQ(store.At(names.size() - 1), "/p/after.jpg");
    EXPECT_THROW(store.Add("/p/", std::string(PathStore::kLongestName + 1, 'L')),
                 std::length_error);
    EXPECT_EQ(store.Size(), names.size());
}

// A walk that lists a subfolder between a folder's files comes back to the
// folder: gathered, each folder's files follow one another where the folder
// first came, in the order they came.
TEST(PathStore, GatheredFoldersKeepTheirFilesTogether) {
    PathStore store;
    for (const char* path : {"/a/1.jpg", "/a/b/x.jpg", "/a/b/c/y.jpg", "/a/b/z.jpg", "/a/2.jpg",
                             "/d/1.jpg", "/a/3.jpg"})
        store.Add(path);
    store.GatherFolders();
    std::vector<std::string> gathered;
    for (std::size_t i = 0; i < store.Size(); ++i) gathered.push_back(store.At(i));
    EXPECT_EQ(gathered, (std::vector<std::string>{"/a/1.jpg", "/a/2.jpg", "/a/3.jpg", "/a/b/x.jpg",
                                                  "/a/b/z.jpg", "/a/b/c/y.jpg", "/d/1.jpg"}));
    EXPECT_EQ(store.FolderAt(2), "/a/");
    EXPECT_EQ(store.NameAt(4), "z.jpg");
}

}  // namespace
}  // namespace tolvane
