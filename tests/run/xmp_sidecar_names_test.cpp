/*
 * Pins which sidecar names are tried for a media name and in what order. Whole vectors are
 * compared, so a swapped, missing or extra name fails; a name with only a leading dot yields one
 * candidate, an empty name none.
 */
#include "run/moment/xmp_sidecar_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane {
namespace {

using Names = std::vector<std::string>;

TEST(XmpSidecarNamesTest, TheFullNameComesBeforeTheStem) {
    struct Case {
        const char* media;
        Names expected;
    };
    const Case cases[] = {
        {"IMG_1.CR2", {"IMG_1.CR2.xmp", "IMG_1.xmp"}},
        {"DSC_0001.NEF", {"DSC_0001.NEF.xmp", "DSC_0001.xmp"}},
        {"holiday.2023.jpg", {"holiday.2023.jpg.xmp", "holiday.2023.xmp"}},
        {"noextension", {"noextension.xmp"}},
        {".hidden", {".hidden.xmp"}},
        {"odd.XMP", {"odd.XMP.xmp"}},  // never the media file itself
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(XmpSidecarNames(c.media), c.expected) << c.media;
}

}  // namespace
}  // namespace tolvane
