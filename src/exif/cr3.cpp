// CR3: the EXIF directories in Canon's boxes inside the movie box.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "bytes/iso_box.h"
#include "exif/photo_readers.h"

namespace tolvane {

namespace {

constexpr unsigned kMaxTopBoxes = 256;
constexpr unsigned kMaxMoovBoxes = 64;

}  // namespace

// CR3: an ISO file of brand "crx ". moov holds a uuid box of type
// 85c0b687-820f-11e0-8111-f4ce462b6a48 whose boxes (after the 16-byte type)
// include CMT1, a TIFF block with the first directory, and CMT2, a TIFF
// block whose first directory is the Exif directory: the two are handed
// over as blocks of one walk.
void LocateCr3Blocks(BoundedReader& reader, ExifBlocks& found) {
    static constexpr std::array<std::uint8_t, 16> kCanonUuid = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f,
                                                                0x11, 0xe0, 0x81, 0x11, 0xf4, 0xce,
                                                                0x46, 0x2b, 0x6a, 0x48};
    const auto moov = FindBox(reader, 0, reader.FileSize(), FourCc("moov"), kMaxTopBoxes);
    if (!moov) return;
    std::optional<IsoBox> canon;
    std::uint64_t at = moov->contentBegin;
    for (unsigned walked = 0; at < moov->end && walked < kMaxMoovBoxes && !canon; ++walked) {
        const auto box = ReadBox(reader, at, moov->end);
        if (!box) return;
        if (box->type == FourCc("uuid") && box->end - box->contentBegin >= 16) {
            const auto type = reader.Read(box->contentBegin, 16);
            if (!type) return;
            if (std::equal(type->begin(), type->end(), kCanonUuid.begin())) canon = box;
        }
        at = box->end;
    }
    if (!canon) return;
    const std::uint64_t begin = canon->contentBegin + 16;
    if (const auto cmt1 = FindBox(reader, begin, canon->end, FourCc("CMT1"), kMaxMoovBoxes))
        found.Block(reader, cmt1->contentBegin, cmt1->end, DirectoryKind::Main);
    if (const auto cmt2 = FindBox(reader, begin, canon->end, FourCc("CMT2"), kMaxMoovBoxes))
        found.Block(reader, cmt2->contentBegin, cmt2->end, DirectoryKind::Exif);
}

}  // namespace tolvane
