#include "run/moment/takeout_names.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace tolvane
