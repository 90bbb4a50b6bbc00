/*
 * Lists folders holding files, links and a pipe through DirectorySearch and checks the kind given
 * for each entry. A search is opened by path, or by name relative to the descriptor of an already
 * open parent, and Next is then called until it returns false. A failed open leaves its errno in
 * Error.
 */
#include "platform/directory_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "support/temp_tree.h"

namespace tolvane {
namespace {

// EXPECT is used because ASSERT cannot return from a function with a result; after a failed open
// the map should simply come back empty.
std::map<std::string, EntryKind> List(const std::string& folder) {
    std::map<std::string, EntryKind> entries;
    DirectorySearch search;
    EXPECT_TRUE(search.Open(folder));
    DirectoryEntry entry;
    while (search.Next(entry)) entries[entry.name] = entry.kind;
    return entries;
}

TEST(DirectorySearch, ReportsEachKindAndNeverFollowsLinksToFolders) {
    test::TempTree tree;
    tree.File("photo.jpg");
    tree.Folder("sub");
    ASSERT_EQ(symlink("photo.jpg", tree.Path("link-to-file.jpg").c_str()), 0);
    ASSERT_EQ(symlink("sub", tree.Path("link-to-folder").c_str()), 0);
    // A walk that entered this link would come back to the same folder without end.
    ASSERT_EQ(symlink(".", tree.Path("cycle").c_str()), 0);
    ASSERT_EQ(symlink("missing", tree.Path("dangling.jpg").c_str()), 0);
    ASSERT_EQ(mkfifo(tree.Path("pipe.jpg").c_str(), 0600), 0);

    const std::map<std::string, EntryKind> expected = {
        {".", EntryKind::Directory},
        {"..", EntryKind::Directory},
        {"photo.jpg", EntryKind::File},
        {"sub", EntryKind::Directory},
        {"link-to-file.jpg", EntryKind::LinkToFile},
        {"link-to-folder", EntryKind::Other},
        {"cycle", EntryKind::Other},
        {"dangling.jpg", EntryKind::Other},
        {"pipe.jpg", EntryKind::Other},
    };
    EXPECT_EQ(List(tree.Root()), expected);
}

// A folder is opened from its parent without following a link, so a link
// planted in its place is refused rather than listed.
TEST(DirectorySearch, OpenAtRefusesALinkToAFolder) {
    test::TempTree tree;
    tree.File("real/photo.jpg");
    ASSERT_EQ(symlink("real", tree.Path("link").c_str()), 0);
    DirectorySearch parent, sub;
    ASSERT_TRUE(parent.Open(tree.Root()));
    EXPECT_TRUE(sub.OpenAt(parent.Fd(), "real"));
    EXPECT_FALSE(sub.OpenAt(parent.Fd(), "link"));
    // With O_NOFOLLOW the kernel reports a link as ELOOP, but with O_DIRECTORY added as ENOTDIR,
    // so either counts as a refusal.
    EXPECT_TRUE(sub.Error() == ELOOP || sub.Error() == ENOTDIR) << sub.Error();
}

TEST(DirectorySearch, FolderThatCannotBeOpenedListsNothing) {
    test::TempTree tree;
    DirectorySearch search;
    EXPECT_FALSE(search.Open(tree.Path("missing")));
    EXPECT_EQ(search.Error(), ENOENT);
    DirectoryEntry entry;
    EXPECT_FALSE(search.Next(entry));
    EXPECT_FALSE(search.Open(tree.File("plain.jpg")));
}

}  // namespace
}  // namespace tolvane
