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

// Reads the times of a photo file whose head was read (its bytes are not
// read again); xmp gets its XMP packet, when asked for.
using TimesRead = ExifTimes (*)(BoundedReader& file, std::span<const std::uint8_t> head,
                                XmpPacket* xmp);

ExifTimes ReadJpeg(BoundedReader& file, std::span<const std::uint8_t> head, XmpPacket* xmp) {
    HeldSource jpeg(file, 0, head);
    return ReadJpegFileTimes(jpeg, xmp);
}

ExifTimes ReadCr3(BoundedReader& reader, XmpPacket*) { return ReadCr3Times(reader); }

// The times of a file of a kind other than JPEG, within the photo budget
// (of which the head read counts).
template <ExifTimes (*Read)(BoundedReader&, XmpPacket*)>
ExifTimes ReadOther(BoundedReader& file, std::span<const std::uint8_t> head, XmpPacket* xmp) {
    HeldSource held(file, 0, head);
    BoundedReader reader(held, kPhotoReadBudget - std::min(kPhotoReadBudget, file.BytesRead()));
    return Read(reader, xmp);
}

// The photo containers, told from the file's first bytes; JPEG first.
constexpr HeadFormat<TimesRead> kPhotos[] = {
    {.mark = {0, "\xFF\xD8"}, .read = ReadJpeg},
    {.mark = {0, std::string_view("II*\0", 4)}, .read = ReadOther<ReadTiffFileTimes>},
    {.mark = {0, std::string_view("MM\0*", 4)}, .read = ReadOther<ReadTiffFileTimes>},
    {.mark = {0, std::string_view("II+\0", 4)}, .read = ReadOther<ReadTiffFileTimes>},
    {.mark = {0, std::string_view("MM\0+", 4)}, .read = ReadOther<ReadTiffFileTimes>},
    {.mark = {0, "IIRO"}, .read = ReadOther<ReadTiffFileTimes>},
    {.mark = {0, "MMOR"}, .read = ReadOther<ReadTiffFileTimes>},
    {.mark = {0, "IIRS"}, .read = ReadOther<ReadTiffFileTimes>},
    {.mark = {0, std::string_view("IIU\0", 4)}, .read = ReadOther<ReadTiffFileTimes>},
    {.mark = {0, "FUJIFILMCCD-RAW "}, .read = ReadOther<ReadRafTimes>},
    {.mark = {0, "\x89PNG\r\n\x1A\n"}, .read = ReadOther<ReadPngTimes>},
    {.mark = {0, "RIFF"}, .also = {8, "WEBP"}, .read = ReadOther<ReadWebpTimes>},
    {.mark = {4, "ftyp"}, .also = {8, "crx "}, .read = ReadOther<ReadCr3>},
    {.mark = {4, "ftyp"}, .test = HasHeifBrand, .read = ReadOther<ReadHeifTimes>},
};

// Enough for the ftyp box of a phone's or a camera's file.
constexpr std::uint64_t kHeadBytes = 64;
// A JPEG's head is read a block at a time: the first block tells the kind.
constexpr std::uint64_t kJpegHeadBytes = SourceCursor::kBlockSize;

}  // namespace

PhotoRead ReadPhoto(ByteSource& source, PhotoContent content, bool withXmp) {
    PhotoRead read;
    XmpPacket* xmp = withXmp ? &read.xmp : nullptr;
    BoundedReader reader(source, CExifReader::kMostHeadBytes);
    auto head = reader.ReadUpTo(0, content == PhotoContent::Any ? kHeadBytes : kJpegHeadBytes);
    // JPEG content only, or every kind.
    const std::span<const HeadFormat<TimesRead>> photos(kPhotos);
    const auto kinds = content == PhotoContent::Jpeg ? photos.first(1) : photos;
    ExifTimes times;
    if (head) {
        if (const TimesRead* readTimes = ReaderOf(ByteView{head->data(), head->size()}, kinds))
            times = (*readTimes)(reader, *head, xmp);
    }
    read.moment = ReadAnswer(MomentOf(times), reader.FailedWith());
    if (times.model) read.camera = std::move(*times.model);
    if (times.make) read.make = std::move(*times.make);
    return read;
}

OrError<Moment> ReadPhotoMoment(ByteSource& source, PhotoContent content) {
    return ReadPhoto(source, content, false).moment;
}

}  // namespace tolvane
