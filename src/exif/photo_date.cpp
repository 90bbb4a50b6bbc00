#include "exif/photo_date.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "bytes/byte_view.h"
#include "bytes/head_format.h"
#include "bytes/held_source.h"
#include "bytes/iso_box.h"
#include "bytes/source_cursor.h"
#include "exif/exif_reader.h"
#include "exif/photo_readers.h"

namespace tolvane {

namespace {

// The brands (major or compatible) of the ftyp box that mark a HEIF still
// image: HEIC, HEIF and AVIF files.
constexpr std::array<std::string_view, 9> kHeifBrands = {"mif1", "msf1", "heic", "heix", "heim",
                                                         "heis", "avif", "avis", "mif2"};

bool IsHeifBrand(ByteView brand) {
    for (const std::string_view known : kHeifBrands) {
        if (brand.StartsWith(known)) return true;
    }
    return false;
}

// ftyp: the major brand (4 bytes), the minor version (4), then compatible
// brands of 4 bytes each to the end of the box.
bool HasHeifBrand(ByteView head) {
    const auto box = BoxFromHeader(head, 0, head.size());
    const std::uint64_t end = box ? box->end : head.size();
    if (IsHeifBrand(head.From(8))) return true;
    for (std::uint64_t at = 16; at + 4 <= end; at += 4) {
        if (IsHeifBrand(head.From(at))) return true;
    }
    return false;
}

// How a photo container's content is read: what locates its EXIF blocks
// and XMP packet, the rules of the walk, and the budget: a JPEG file's
// (CExifReader::kMostHeadBytes, of which the head read does not count: its
// bytes are not read again), or any other's (kPhotoReadBudget, of which it
// does).
struct PhotoKind {
    ExifLocator locate;
    ExifRule rule;
    bool jpegBudget = false;
};

constexpr PhotoKind kJpeg{LocateJpegBlocks, ExifRule::Jpeg, true};
constexpr PhotoKind kTiff{LocateTiffBlocks, ExifRule::Container};

// The photo containers, told from the file's first bytes; JPEG first.
constexpr HeadFormat<PhotoKind> kPhotos[] = {
    {.mark = {0, "\xFF\xD8"}, .read = kJpeg},
    {.mark = {0, std::string_view("II*\0", 4)}, .read = kTiff},
    {.mark = {0, std::string_view("MM\0*", 4)}, .read = kTiff},
    {.mark = {0, std::string_view("II+\0", 4)}, .read = kTiff},
    {.mark = {0, std::string_view("MM\0+", 4)}, .read = kTiff},
    {.mark = {0, "IIRO"}, .read = kTiff},
    {.mark = {0, "MMOR"}, .read = kTiff},
    {.mark = {0, "IIRS"}, .read = kTiff},
    {.mark = {0, std::string_view("IIU\0", 4)}, .read = kTiff},
    // RAF's EXIF is its embedded JPEG file's.
    {.mark = {0, "FUJIFILMCCD-RAW "}, .read = {LocateRafBlocks, ExifRule::Jpeg}},
    {.mark = {0, "\x89PNG\r\n\x1A\n"}, .read = {LocatePngBlocks, ExifRule::Container}},
    {.mark = {0, "RIFF"}, .also = {8, "WEBP"}, .read = {LocateWebpBlocks, ExifRule::Container}},
    {.mark = {4, "ftyp"}, .also = {8, "crx "}, .read = {LocateCr3Blocks, ExifRule::Container}},
    {.mark = {4, "ftyp"}, .test = HasHeifBrand, .read = {LocateHeifBlocks, ExifRule::Container}},
};

// Enough for the ftyp box of a phone's or a camera's file.
constexpr std::uint64_t kHeadBytes = 64;
// A JPEG's head is read a block at a time: the first block tells the kind.
constexpr std::uint64_t kJpegHeadBytes = SourceCursor::kBlockSize;

}  // namespace

PhotoRead ReadPhoto(ByteSource& source, PhotoContent content, bool withXmp, ExifFields fields) {
    PhotoRead read;
    BoundedReader file(source, CExifReader::kMostHeadBytes);
    auto head = file.ReadUpTo(0, content == PhotoContent::Any ? kHeadBytes : kJpegHeadBytes);
    // JPEG content only, or every kind.
    const std::span<const HeadFormat<PhotoKind>> photos(kPhotos);
    const auto kinds = content == PhotoContent::Jpeg ? photos.first(1) : photos;
    ExifTexts texts;
    if (head) {
        if (const PhotoKind* kind = ReaderOf(ByteView{head->data(), head->size()}, kinds)) {
            // The head's bytes are not read again.
            HeldSource held(file, 0, *head);
            const std::uint64_t budget =
                kind->jpegBudget ? CExifReader::kMostHeadBytes
                                 : kPhotoReadBudget - std::min(kPhotoReadBudget, file.BytesRead());
            BoundedReader reader(held, budget);
            texts = ReadExif(reader, kind->locate, kind->rule,
                             {.fields = fields, .xmp = withXmp ? &read.xmp : nullptr});
        }
    }
    read.moment = ReadAnswer(MomentOf(texts), file.FailedWith());
    if (auto& make = texts[ExifField::Make]) read.make = std::move(*make);
    if (auto& model = texts[ExifField::Model]) read.camera = std::move(*model);
    return read;
}

OrError<Moment> ReadPhotoMoment(ByteSource& source, PhotoContent content) {
    return ReadPhoto(source, content, false, kMomentFields).moment;
}

}  // namespace tolvane
