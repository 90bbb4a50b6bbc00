#include "run/formats/file_formats.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <utility>

#include "run/collect/file_list.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

struct MatchCase {
    const char* name;
    bool image;      // matches the image lists
    bool withVideo;  // matches the image and video lists
};

class FilterMatch : public testing::TestWithParam<MatchCase> {};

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
        return "Name" + std::to_string(info.index);
    });

TEST(FilterMatch, EmptyOrStarDotStarFilterAcceptsEveryName) {
    for (const char* filter : {"", "*.*", ";*.jpg;*.*"}) {
        EXPECT_TRUE(CFileList::MatchesFilter("notes.txt", filter)) << filter;
        EXPECT_TRUE(CFileList::MatchesFilter("README", filter)) << filter;
    }
}

TEST(IsVideoFile, LooksAtTheFileNamesExtensionOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"/v/trip.MP4", true},      {"/v/trip.mp4", true},  {"/v/trip.Mp4", false},
        {"/v.old/trip.jpg", false}, {"/v.mp4/trip", false}, {"/v/trip.mp", false},
        {"/v/a.rmvb", true},        {"/v/a.3GP", true},
    };
    for (const auto& [path, video] : cases) EXPECT_EQ(IsVideoFile(path), video) << path;
}

// Every extension a run knows, written out here rather than taken from the
// lists, so that an entry dropped from a list fails its row.
struct KnownExtension {
    const char* lower;
    bool video;
};

constexpr KnownExtension kKnownExtensions[] = {
    {"jpg", false}, {"jpeg", false}, {"bmp", false}, {"png", false}, {"gif", false}, {"wmv", true},
    {"asf", true},  {"asx", true},   {"rm", true},   {"rmvb", true}, {"mpg", true},  {"mpeg", true},
    {"mpe", true},  {"3gp", true},   {"mov", true},  {"mp4", true},  {"m4v", true},  {"avi", true},
    {"dat", true},  {"mkv", true},   {"flv", true},  {"vob", true},
};

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The first letter upper case, the rest lower: ".Jpg", ".3Gp".
std::string Mixed(std::string text) {
    for (char& c : text) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            break;
        }
    }
    return text;
}

class KnownExtensionTest : public testing::TestWithParam<KnownExtension> {};

TEST_P(KnownExtensionTest, CollectedAndMarkedInLowerAndUpperCaseButNotMixed) {
    const KnownExtension& known = GetParam();
    test::TempTree tree;
    const std::string lower = "lower." + std::string(known.lower);
    const std::string upper = "upper." + Upper(known.lower);
    const std::string mixed = "mixed." + Mixed(known.lower);
    for (const std::string& name : {lower, upper, mixed}) tree.File(name);

    const auto collected = [&tree](bool withVideo) {
        CFileList list;
        list.Collect(tree.Root(), BuildFilterText(withVideo), false);
        std::set<std::string> names;
        for (std::size_t i = 0; i < list.GetSize(); ++i)
            names.insert(list.GetAt(i).substr(tree.Root().size() + 1));
        return names;
    };
    const std::set<std::string> both = {lower, upper};
    EXPECT_EQ(collected(true), both);
    EXPECT_EQ(collected(false), known.video ? std::set<std::string>{} : both);

    EXPECT_EQ(IsVideoFile(tree.Path(lower)), known.video);
    EXPECT_EQ(IsVideoFile(tree.Path(upper)), known.video);
    EXPECT_FALSE(IsVideoFile(tree.Path(mixed)));
}

INSTANTIATE_TEST_SUITE_P(AllLists, KnownExtensionTest, testing::ValuesIn(kKnownExtensions),
                         [](const testing::TestParamInfo<KnownExtension>& info) {
                             return std::string("dot_") + info.param.lower;
                         });

TEST(KnownExtensionTest, TheTableHoldsEveryListEntry) {
    const std::string filter = BuildFilterText(true);
    std::size_t entries = 0;
    for (std::size_t at = filter.find(";*."); at != std::string::npos;
         at = filter.find(";*.", at + 1))
        ++entries;
    EXPECT_EQ(entries, 2 * std::size(kKnownExtensions));
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// The formats of today's phones and cameras, written out here rather than
// taken from the list: collected in any letter case with the option only,
// WebM only with videos as well; the lists of a run without it stay as they
// were, mixed-case JPEGs left out as before.
TEST(MorePhotoFormats, CollectedInAnyLetterCaseWithTheOptionOnly) {
    const char* const photos[] = {"heic", "heif", "hif", "avif", "webp", "tif",
                                  "tiff", "dng",  "cr2", "cr3",  "nef",  "nrw",
                                  "arw",  "orf",  "rw2", "raf",  "pef",  "srw"};
    for (const char* extension : photos) {
        std::string upper = extension;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string mixed = upper;
        mixed[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(mixed[0])));
        for (const std::string& name :
             {"a." + std::string(extension), "a." + upper, "a." + mixed}) {
            EXPECT_FALSE(CFileList::MatchesFilter(name, BuildFilterText(true, false))) << name;
            EXPECT_TRUE(CFileList::MatchesFilter(name, BuildFilterText(false, true))) << name;
            EXPECT_FALSE(IsVideoFile("/p/" + name)) << name;
        }
    }
    for (const std::string name : {"clip.webm", "clip.WEBM", "clip.WebM"}) {
        EXPECT_FALSE(CFileList::MatchesFilter(name, BuildFilterText(false, true))) << name;
        EXPECT_FALSE(CFileList::MatchesFilter(name, BuildFilterText(true, false))) << name;
        EXPECT_TRUE(CFileList::MatchesFilter(name, BuildFilterText(true, true))) << name;
        EXPECT_TRUE(IsVideoFile("/v/" + name)) << name;
    }
    for (const std::string name : {"a.Jpg", "a.Png", "a.heic.txt", "a.rw", "a.hei", "a.webp2"}) {
        EXPECT_FALSE(CFileList::MatchesFilter(name, BuildFilterText(true, true))) << name;
    }
    EXPECT_EQ(BuildFilterText(true), BuildFilterText(true, false));
}

// How a file's content is read follows its format: a JPEG's EXIF block, a
// video's container when its extension names a video as a run collects it
// (else as any photo), any other photo's EXIF block (a name of no known
// format too), a sidecar's not at all.
TEST(ContentReading, FollowsTheFormat) {
    const std::pair<const char*, ContentReading> rows[] = {
        {"a.jpg", ContentReading::JpegExif},   {"a.JPEG", ContentReading::JpegExif},
        {"a.jpe", ContentReading::PhotoExif},  {"a.png", ContentReading::PhotoExif},
        {"a.HEIC", ContentReading::PhotoExif}, {"a.cr3", ContentReading::PhotoExif},
        {"a.mp4", ContentReading::Media},      {"a.MOV", ContentReading::Media},
        {"a.Mp4", ContentReading::PhotoExif},  {"a.WebM", ContentReading::Media},
        {"a.xmp", ContentReading::None},       {"a.json", ContentReading::None},
        {"a.txt", ContentReading::PhotoExif},
    };
    for (const auto& [name, reading] : rows) EXPECT_EQ(ContentReadingOf(name), reading) << name;
}

}  // namespace
}  // namespace tolvane
