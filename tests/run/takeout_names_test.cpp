#include "run/moment/takeout_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {
namespace {

using Names = std::vector<std::string>;

std::string Name(std::size_t stemLength, const std::string& extension = ".jpg") {
    return std::string(stemLength, 'a') + extension;
}

bool Has(const Names& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(TakeoutNamesTest, APlainNameTriesBothEndingsThenTheNameWithoutExtension) {
    EXPECT_EQ(
        TakeoutJsonNames("IMG_1234.jpg"),
        (Names{"IMG_1234.jpg.json", "IMG_1234.jpg.supplemental-metadata.json", "IMG_1234.json"}));
    EXPECT_EQ(TakeoutJsonNames("IMG_1234"),
              (Names{"IMG_1234.json", "IMG_1234.supplemental-metadata.json"}));
    EXPECT_EQ(TakeoutJsonNames(""), Names{});
}

// An export cuts the part before ".json" to 46 characters; the uncut name
// comes first, then the cut one.
TEST(TakeoutNamesTest, LongNamesAreCutToFortySixCharactersBeforeTheEnding) {
    struct Case {
        std::string media;
        Names expected;
    };
    const Case cases[] = {
        {Name(20),  // 24 + 22: the supplemental name just fits
         {Name(20, ".jpg.json"), Name(20, ".jpg.supplemental-metadata.json"), Name(20, ".json")}},
        {Name(21),
         {Name(21, ".jpg.json"), Name(21, ".jpg.supplemental-metadata.json"),
          Name(21, ".jpg.supplemental-metadat.json"), Name(21, ".json")}},
        {Name(23),
         {Name(23, ".jpg.json"), Name(23, ".jpg.supplemental-metadata.json"),
          Name(23, ".jpg.supplemental-metad.json"), Name(23, ".json")}},
        {Name(41),  // 45: the cut leaves the dot alone
         {Name(41, ".jpg.json"), Name(41, ".jpg.supplemental-metadata.json"),
          Name(41, ".jpg..json"), Name(41, ".json")}},
        {Name(42),  // 46: the plain name fits exactly, and is the supplemental one's cut
         {Name(42, ".jpg.json"), Name(42, ".jpg.supplemental-metadata.json"), Name(42, ".json")}},
        {Name(43),
         {Name(43, ".jpg.json"), Name(43, ".jp.json"), Name(43, ".jpg.supplemental-metadata.json"),
          Name(43, ".json")}},
        {Name(60),
         {Name(60, ".jpg.json"), Name(46, ".json"), Name(60, ".jpg.supplemental-metadata.json"),
          Name(60, ".json")}},
    };
    for (const Case& c : cases) EXPECT_EQ(TakeoutJsonNames(c.media), c.expected) << c.media;
}

TEST(TakeoutNamesTest, NamesAsExportsWriteThemAreAmongTheCandidates) {
    struct Case {
        const char* media;
        const char* json;
    };
    const Case cases[] = {
        {"Screenshot_20230815-143005.png", "Screenshot_20230815-143005.png.supplemental-me.json"},
        // The media name cut too, to 47 characters and its extension.
        {"PXL_20230809_203449253.LONG_EXPOSURE-02.ORIGINA.jpg",
         "PXL_20230809_203449253.LONG_EXPOSURE-02.ORIGIN.json"},
        {"original_1d4caa6f-16c6-4c3d-901b-9387de10e528_P.jpg",
         "original_1d4caa6f-16c6-4c3d-901b-9387de10e528_.json"},
        // Duplicates: the counter after the name, or after its cut part.
        {"IMG(1).jpg", "IMG.jpg(1).json"},
        {"IMG(1).jpg", "IMG.jpg.supplemental-metadata(1).json"},
        {"IMG_5432(12).HEIC", "IMG_5432.HEIC(12).json"},
        {"Backyard_ceremony_wedding_photography_xxxxxxx_m(494).jpg",
         "Backyard_ceremony_wedding_photography_xxxxxxx_(494).json"},
        {"Screenshot_20230815-143005(2).png",
         "Screenshot_20230815-143005.png.supplemental-me(2).json"},
        // Edited copies take the original's JSON.
        {"IMG_1234-edited.jpg", "IMG_1234.jpg.json"},
        {"IMG_1234-EDITED.JPG", "IMG_1234.JPG.supplemental-metadata.json"},
        {"IMG_1234-bearbeitet.jpg", "IMG_1234.jpg.json"},
        {"IMG_1234-編集済み.jpg", "IMG_1234.jpg.json"},
        {"IMG_1234-modifié.jpg", "IMG_1234.jpg.json"},
        {"IMG_1234-edited(1).jpg", "IMG_1234.jpg(1).json"},
        {"IMG_1234(1)-edited.jpg", "IMG_1234.jpg(1).json"},
        // A file uploaded without an extension.
        {"20030616.jpg", "20030616.json"},
    };
    for (const Case& c : cases) {
        const Names names = TakeoutJsonNames(c.media);
        EXPECT_TRUE(Has(names, c.json)) << c.media << " lacks " << c.json;
    }
}

TEST(TakeoutNamesTest, ADuplicateTriesItsOwnNameFirstThenTheDuplicateForms) {
    EXPECT_EQ(TakeoutJsonNames("IMG(1).jpg"),
              (Names{"IMG(1).jpg.json", "IMG(1).jpg.supplemental-metadata.json", "IMG.jpg(1).json",
                     "IMG.jpg.supplemental-metadata(1).json", "IMG(1).json"}));
    // Only a counter of digits right before the extension, after a stem,
    // marks a duplicate: no counter moves behind the extension otherwise.
    for (const char* media : {"IMG(a).jpg", "IMG().jpg", "IMG(1)x.jpg", "(1).jpg"}) {
        for (const std::string& name : TakeoutJsonNames(media))
            EXPECT_EQ(name.find(".jpg("), std::string::npos) << media << ": " << name;
    }
}

TEST(TakeoutNamesTest, AnEditedCopyTriesItsOwnNamesBeforeTheOriginals) {
    EXPECT_EQ(TakeoutJsonNames("IMG_1234-edited.jpg"),
              (Names{"IMG_1234-edited.jpg.json", "IMG_1234-edited.jpg.supplemental-metadata.json",
                     "IMG_1234.jpg.json", "IMG_1234.jpg.supplemental-metadata.json",
                     "IMG_1234-edited.json"}));
    // A mark alone is a name, not a copy; a mark inside the stem is no mark.
    EXPECT_FALSE(Has(TakeoutJsonNames("-edited.jpg"), ".jpg.json"));
    EXPECT_FALSE(Has(TakeoutJsonNames("IMG-edited_2.jpg"), "IMG_2.jpg.json"));
    EXPECT_FALSE(Has(TakeoutJsonNames("IMG_remix.jpg"), "IMG_re.jpg.json"));
}

TEST(TakeoutNamesTest, CutsCountCharactersNotBytes) {
    std::string stem;
    for (int i = 0; i < 50; ++i) stem += "照";  // three bytes each
    const Names names = TakeoutJsonNames(stem + ".jpg");
    std::string cut;
    for (int i = 0; i < 46; ++i) cut += "照";
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[1], cut + ".json");
    // 45 characters and the dot of the ending.
    const Names shorter = TakeoutJsonNames(cut.substr(0, 41 * 3) + ".jpg");
    EXPECT_TRUE(Has(shorter, cut.substr(0, 41 * 3) + ".jpg..json"));
}

// A JSON found by a cut or a duplicate's counter is a file's only when its
// title names the file; a later file of the same cut finds its own JSON,
// the cut name with a counter, by its title. Full names need no title.
TEST(TakeoutNamesTest, ACutOrCountedJsonIsTheFilesOnlyWhenItsTitleNamesIt) {
    const std::string common(46, 'a');
    const std::string first = common + "_first.jpg";
    const std::string second = common + "_second.jpg";
    struct Case {
        std::string media;
        std::map<std::string, std::string> folder;  // JSON name: its title ("" none)
        std::optional<std::string> found;
    };
    const std::vector<Case> cases = {
        {first, {{common + ".json", first}, {common + "(1).json", second}}, common + ".json"},
        {second, {{common + ".json", first}, {common + "(1).json", second}}, common + "(1).json"},
        {second, {{common + ".json", first}}, std::nullopt},
        {first, {{common + ".json", ""}}, std::nullopt},
        {"IMG.jpg", {{"IMG.jpg.json", ""}}, "IMG.jpg.json"},
        {"IMG.jpg",
         {{"IMG.jpg.supplemental-metadata.json", "other.jpg"}},
         "IMG.jpg.supplemental-metadata.json"},
        {"IMG(1).jpg", {{"IMG.jpg(1).json", "IMG.jpg"}}, "IMG.jpg(1).json"},
        {"IMG(1).jpg", {{"IMG.jpg(1).json", "IMG(1).jpg"}}, "IMG.jpg(1).json"},
        {"IMG(1).jpg", {{"IMG.jpg(1).json", "PIC.jpg"}}, std::nullopt},
        {"IMG_1234-edited.jpg", {{"IMG_1234.jpg.json", ""}}, "IMG_1234.jpg.json"},
        {"IMG_1234-edited(1).jpg",
         {{"IMG_1234.jpg(1).json", "IMG_1234.jpg"}},
         "IMG_1234.jpg(1).json"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> read;
        const std::optional<std::string> found = FindTakeoutJson(
            c.media, [&](const std::string& json) { return c.folder.count(json) > 0; },
            [&](const std::string& json) -> std::optional<std::string> {
                read.push_back(json);
                const std::string& title = c.folder.at(json);
                if (title.empty()) return std::nullopt;
                return title;
            });
        EXPECT_EQ(found, c.found) << c.media;
        // Only a JSON that is there is read, and a full name is not.
        for (const std::string& json : read) {
            EXPECT_TRUE(c.folder.count(json)) << json;
            EXPECT_NE(json, c.media + ".json");
        }
    }
}

}  // namespace
}  // namespace tolvane
