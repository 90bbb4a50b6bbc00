#include "exif/photo_date.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "bytes/byte_view.h"
#include "bytes/held_source.h"
#include "bytes/iso_box.h"
#include "bytes/source_cursor.h"
#include "exif/exif_reader.h"
#include "exif/photo_readers.h"

namespace tolvane {

namespace {

enum class Photo { Unknown, Jpeg, Tiff, Raf, Heif, Cr3, Png, Webp };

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
Photo SniffIsoFile(ByteView head) {
    if (!head.From(4).StartsWith("ftyp")) return Photo::Unknown;
    const auto box = BoxFromHeader(head, 0, head.size());
    if (head.From(8).StartsWith("crx ")) return Photo::Cr3;
    const std::uint64_t end = box ? box->end : head.size();
    if (IsHeifBrand(head.From(8))) return Photo::Heif;
    for (std::uint64_t at = 16; at + 4 <= end; at += 4) {
        if (IsHeifBrand(head.From(at))) return Photo::Heif;
    }
    return Photo::Unknown;
}

// The container family, from the file's first bytes.
Photo Sniff(ByteView head) {
    if (head.StartsWith("\xFF\xD8")) return Photo::Jpeg;
    for (const std::string_view magic :
         {std::string_view("II*\0", 4), std::string_view("MM\0*", 4), std::string_view("II+\0", 4),
          std::string_view("MM\0+", 4), std::string_view("IIRO"), std::string_view("MMOR"),
          std::string_view("IIRS"), std::string_view("IIU\0", 4)}) {
        if (head.StartsWith(magic)) return Photo::Tiff;
    }
    if (head.StartsWith("FUJIFILMCCD-RAW ")) return Photo::Raf;
    if (head.StartsWith("\x89PNG\r\n\x1A\n")) return Photo::Png;
    if (head.StartsWith("RIFF") && head.From(8).StartsWith("WEBP")) return Photo::Webp;
    return SniffIsoFile(head);
}

// Enough for the ftyp box of a phone's or a camera's file.
constexpr std::uint64_t kHeadBytes = 64;
// A JPEG's head is read a block at a time: the first block tells the kind.
constexpr std::uint64_t kJpegHeadBytes = SourceCursor::kBlockSize;

// The times of a file of a kind other than JPEG, within the photo budget
// (of which the head read counts); the head's bytes are not read again.
ExifTimes ReadOtherTimes(BoundedReader& file, std::span<const std::uint8_t> head, Photo kind,
                         XmpPacket* xmp) {
    HeldSource held(file, 0, head);
    BoundedReader reader(held, kPhotoReadBudget - std::min(kPhotoReadBudget, file.BytesRead()));
    switch (kind) {
    case Photo::Jpeg: break;
    case Photo::Tiff: return ReadTiffFileTimes(reader, xmp);
    case Photo::Raf: return ReadRafTimes(reader, xmp);
    case Photo::Heif: return ReadHeifTimes(reader, xmp);
    case Photo::Cr3: return ReadCr3Times(reader);
    case Photo::Png: return ReadPngTimes(reader, xmp);
    case Photo::Webp: return ReadWebpTimes(reader, xmp);
    case Photo::Unknown: break;
    }
    return {};
}

}  // namespace

PhotoRead ReadPhoto(ByteSource& source, PhotoContent content, bool withXmp) {
    PhotoRead read;
    XmpPacket* xmp = withXmp ? &read.xmp : nullptr;
    BoundedReader reader(source, CExifReader::kMostHeadBytes);
    auto head = reader.ReadUpTo(0, content == PhotoContent::Any ? kHeadBytes : kJpegHeadBytes);
    ExifTimes times;
    if (head) {
        const Photo kind = Sniff(ByteView{head->data(), head->size()});
        if (kind == Photo::Jpeg) {
            HeldSource jpeg(reader, 0, *head);
            times = ReadJpegFileTimes(jpeg, xmp);
        } else if (content != PhotoContent::Jpeg) {
            times = ReadOtherTimes(reader, *head, kind, xmp);
        }
    }
    read.moment = ReadAnswer(MomentOf(times), reader.FailedWith());
    return read;
}

OrError<Moment> ReadPhotoMoment(ByteSource& source, PhotoContent content) {
    return ReadPhoto(source, content, false).moment;
}

}  // namespace tolvane
