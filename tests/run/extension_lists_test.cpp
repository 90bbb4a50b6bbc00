/*
 * Checks which file names a run's filters accept by extension and which paths count as video. Each
 * table row is matched against the filter text built without videos and again with them, so one
 * name shows both answers; handwritten filters and full paths cover the rest.
 */
#include "run/extension_lists.h"

#include <gtest/gtest.h>

#include "run/file_list.h"

namespace tolvane {
namespace {

struct MatchCase {
    const char* name;
    bool image;      // matches the image lists
    bool withVideo;  // matches the image and video lists
};

class FilterMatch : public testing::TestWithParam<MatchCase> {};

// An extension must equal an entry in full, all lower or all upper case: "x.rmv" fails although
// "rmvb" is known, and "x.jpg.txt" is judged by its last extension.
TEST_P(FilterMatch, ComparesWholeEntriesInTwoCasesOnly) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(CFileList::MatchesFilter(c.name, BuildFilterText(false)), c.image) << c.name;
    EXPECT_EQ(CFileList::MatchesFilter(c.name, BuildFilterText(true)), c.withVideo) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, FilterMatch,
    testing::Values(MatchCase{"IMG_0001.jpg", true, true}, MatchCase{"IMG_0002.JPG", true, true},
                    MatchCase{"scan.jpeg", true, true}, MatchCase{"a.b.png", true, true},
                    MatchCase{"anim.GIF", true, true}, MatchCase{"IMG_0003.Jpg", false, false},
                    MatchCase{"clip.mp4", false, true}, MatchCase{"clip.MOV", false, true},
                    MatchCase{"clip.Mov", false, false}, MatchCase{"x.jp", false, false},
                    MatchCase{"x.g", false, false}, MatchCase{"x.mp", false, false},
                    MatchCase{"x.rmv", false, false}, MatchCase{"x.", false, false},
                    MatchCase{"README", false, false}, MatchCase{"x.jpg.txt", false, false}),
    [](const testing::TestParamInfo<MatchCase>& info) {
        // GoogleTest names allow no dots, so the index names the case and the failure message
        // prints the file name.
        return "Name" + std::to_string(info.index);
    });

TEST(FilterMatch, EmptyOrStarDotStarFilterAcceptsEveryName) {
    // The third filter shows that "*.*" counts behind other entries too; it even accepts README,
    // which has no dot.
    for (const char* filter : {"", "*.*", ";*.jpg;*.*"}) {
        EXPECT_TRUE(CFileList::MatchesFilter("notes.txt", filter)) << filter;
        EXPECT_TRUE(CFileList::MatchesFilter("README", filter)) << filter;
    }
}

TEST(IsVideoFile, LooksAtTheFileNamesExtensionOnly) {
    // In "/v.mp4/trip" the only dot belongs to the folder, so the file has no extension.
    const std::pair<const char*, bool> cases[] = {
        {"/v/trip.MP4", true},      {"/v/trip.mp4", true},  {"/v/trip.Mp4", false},
        {"/v.old/trip.jpg", false}, {"/v.mp4/trip", false}, {"/v/trip.mp", false},
        {"/v/a.rmvb", true},        {"/v/a.3GP", true},
    };
    for (const auto& [path, video] : cases) EXPECT_EQ(IsVideoFile(path), video) << path;
}

}  // namespace
}  // namespace tolvane
