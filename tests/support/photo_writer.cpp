/*
 * Assembles photo files from the inside out: a payload is built as a byte vector, wrapped in a
 * box, chunk or segment that records its length, and the wrapped parts are joined in file order.
 * Callers usually start from a TIFF block such as the one DatedTiff returns and hand it to a
 * container function. The functions share no mutable state, so they can be called in any order.
 * HEIF needs the most care, because its location table holds positions that depend on the size of
 * the box around that table. The other layouts use fixed positions or plain nesting.
 */
#include "support/photo_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "support/container_writer.h"
#include "support/jpeg_file.h"

namespace tolvane::photo_fixture {

namespace {

using media_fixture::Box;
using media_fixture::Join;
using media_fixture::PutBigEndian;
using media_fixture::PutLittleEndian;
using media_fixture::PutText;
using media_fixture::Text;

// The version fills the top byte of a 4-byte word and the 24 flag bits below it stay zero, so
// version 2 gives 02 00 00 00 before the content.
Bytes FullBox(std::string_view type, std::uint8_t version, const Bytes& content) {
    Bytes out;
    PutBigEndian(out, std::uint64_t{version} << 24, 4);
    out.insert(out.end(), content.begin(), content.end());
    return Box(type, out);
}

// A size of 0 means the field is absent from the table, not a zero value, so nothing is written.
void PutSized(Bytes& out, std::uint64_t value, unsigned size) {
    if (size > 0) PutBigEndian(out, value, static_cast<int>(size));
}

// Version 3 widens the item ID from 2 bytes to 4. The protection index of 0 and the type follow,
// and the last zero byte is an empty, terminated item name.
Bytes Infe(int version, std::uint32_t id, std::string_view type) {
    Bytes content;
    PutBigEndian(content, id, version == 3 ? 4 : 2);
    PutBigEndian(content, 0, 2);
    PutText(content, type);
    content.push_back(0);
    return FullBox("infe", static_cast<std::uint8_t>(version), content);
}

// iloc of two items, the image (one extent) and the Exif item (its pieces).
Bytes Iloc(const HeifPlan& plan, std::uint64_t imageOffset, std::uint64_t imageLength,
           std::uint64_t base, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& pieces) {
    Bytes content;
    // Two widths share a byte, one per nibble: offsets and lengths of 4 bytes give 0x44.
    content.push_back(static_cast<std::uint8_t>(plan.offsetSize << 4 | plan.lengthSize));
    // The low nibble is the index width only from version 1 on; version 0 keeps it reserved, so
    // indexSize is ignored there.
    content.push_back(static_cast<std::uint8_t>(plan.baseSize << 4 |
                                                (plan.ilocVersion > 0 ? plan.indexSize : 0)));
    // Version 2 widens both the item count and the item IDs to 4 bytes.
    const int idSize = plan.ilocVersion == 2 ? 4 : 2;
    PutBigEndian(content, 2, idSize);
    const auto item = [&](std::uint32_t id, int method, std::uint64_t itemBase,
                          const std::vector<std::pair<std::uint64_t, std::uint64_t>>& extents) {
        PutBigEndian(content, id, idSize);
        // Version 0 has no field for the construction method, so a plan with method 1 needs
        // ilocVersion 1 or 2 for the table to say that the item lies in idat.
        if (plan.ilocVersion > 0) PutBigEndian(content, static_cast<std::uint64_t>(method), 2);
        PutBigEndian(content, 0, 2);
        PutSized(content, itemBase, plan.baseSize);
        PutBigEndian(content, extents.size(), 2);
        for (const auto& [offset, length] : extents) {
            if (plan.ilocVersion > 0) PutSized(content, 1, plan.indexSize);
            PutSized(content, offset, plan.offsetSize);
            PutSized(content, length, plan.lengthSize);
        }
    };
    item(1, 0, 0, {{imageOffset, imageLength}});
    item(2, plan.method, base, pieces);
    return FullBox("iloc", static_cast<std::uint8_t>(plan.ilocVersion), content);
}

std::uint32_t Crc(std::string_view type, const Bytes& data) {
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    return static_cast<std::uint32_t>(crc32(crc, data.data(), static_cast<uInt>(data.size())));
}

// Gives a zlib stream. compressBound sizes the buffer for the worst case, compress puts the real
// length in size, and the resize cuts off the unused tail.
Bytes Deflate(const Bytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    compress(out.data(), &size, data.data(), static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
}

// The text form ImageMagick writes: a line break, the type, a line break,
// the length in eight places, a line break, then 36 bytes per line in hex.
Bytes ProfileText(std::string_view type, const Bytes& bytes) {
    std::string text = "\n" + std::string(type) + "\n";
    char length[16];
    std::snprintf(length, sizeof length, "%8zu\n", bytes.size());
    text += length;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
        // A line ends after 36 bytes or after the last byte. With 40 bytes the breaks follow
        // indexes 35 and 39; with exactly 36, both conditions meet at index 35 and still give one
        // break.
        if (i % 36 == 35 || i + 1 == bytes.size()) text += '\n';
    }
    return Text(text);
}

}  // namespace

Bytes DatedTiff(std::string_view date, Order order, std::optional<std::string_view> firstDate) {
    fixture::ExifBlock block(order);
    const int exif = block.AddDirectory();
    // Entries are added in ascending tag order within each directory, the order TIFF requires.
    block.Ascii(0, 0x010F, "Camera");
    block.Pointer(0, kExifPointerTag, exif);
    if (firstDate) block.Ascii(0, kDateTimeOriginalTag, *firstDate);
    block.Ascii(exif, kDateTimeOriginalTag, date);
    return block.Tiff();
}

// Needs at least four bytes. The number is stored in the block's own byte order: 0x4F52 becomes 52
// 4F ("RO") after "II", but 4F 52 after "MM".
Bytes WithMagic(Bytes tiff, std::uint16_t magic) {
    const bool little = tiff[0] == 'I';
    tiff[2] = static_cast<std::uint8_t>(little ? magic : magic >> 8);
    tiff[3] = static_cast<std::uint8_t>(little ? magic >> 8 : magic);
    return tiff;
}

// Header 16 bytes, the directory at 16: a count of 1, one 20-byte entry, the
// next offset; the value at 52.
Bytes BigTiff(std::string_view date) {
    fixture::ByteWriter out(Order::Little);
    out.Text("II").U16(43).U16(8).U16(0).U64(16);
    // The count includes the closing zero, so a 19-character date counts 20. BigTIFF keeps values
    // of up to 8 bytes inside the entry, so the date must have at least 8 characters for the
    // offset 52 to be right. That offset is 16 + 8 (count) + 20 (entry) + 8 (next offset).
    out.U64(1).U16(kDateTimeOriginalTag).U16(2).U64(date.size() + 1).U64(52).U64(0);
    out.Text(date).U8(0);
    return out.Take();
}

Bytes DatedJpeg(std::string_view date) {
    return fixture::JpegFile()
        .StartOfImage()
        .Exif(fixture::ExifBlock::PayloadOf(DatedTiff(date)))
        .QuantizationTable()
        .StartOfScan()
        .bytes();
}

Bytes RafFile(const Bytes& jpeg) {
    fixture::ByteWriter out(Order::Big);
    // The text is 28 bytes long and the zeros bring the header to 84, where the JPEG's offset and
    // length must stand.
    out.Text("FUJIFILMCCD-RAW 0201FF383501").Fill(84 - 28, 0);
    constexpr std::uint32_t kJpegAt = 148;
    out.U32(kJpegAt).U32(static_cast<std::uint32_t>(jpeg.size()));
    // The two fields end at 92, so 56 zeros reach 148. The filler after the JPEG means that its
    // end has to come from the length field, not from the end of the file.
    out.Fill(kJpegAt - out.Size(), 0).Append(jpeg).Fill(32, 0x77);
    return out.Take();
}

Bytes HeifFile(const Bytes& tiff, const HeifPlan& plan) {
    Bytes item;
    // The item opens with the number of bytes between this field and the TIFF header. For a skip
    // other than 6, the resize below supplies that many zeros; for 6 it changes nothing.
    PutBigEndian(item, plan.skip, 4);
    if (plan.skip == 6) PutText(item, std::string_view("Exif\0\0", 6));
    item.resize(4 + plan.skip, 0);
    item.insert(item.end(), tiff.begin(), tiff.end());
    const Bytes image(16, 0x42);

    // The item in pieces, three filler bytes after each in the file.
    std::vector<Bytes> pieces;
    // Rounds up, so that no bytes are left over; extents must be at least 1. A short item can give
    // fewer pieces than planned: 5 bytes in 4 extents make a step of 2 and pieces of 2, 2 and 1.
    const std::size_t step = (item.size() + plan.extents - 1) / plan.extents;
    for (std::size_t at = 0; at < item.size(); at += step)
        pieces.emplace_back(item.begin() + at, item.begin() + std::min(item.size(), at + step));
    Bytes stored;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> places;
    for (const Bytes& piece : pieces) {
        // The place is noted before the piece is appended, relative to the start of stored. Two
        // 10-byte pieces lie at 0 and 13, so reading straight on from the first would pick up
        // filler.
        places.emplace_back(stored.size(), piece.size());
        stored.insert(stored.end(), piece.begin(), piece.end());
        stored.insert(stored.end(), 3, 0xEE);
    }

    Bytes ftyp = Text(plan.brand);
    PutBigEndian(ftyp, 0, 4);
    PutText(ftyp, "mif1");
    PutText(ftyp, plan.brand);
    ftyp = Box("ftyp", ftyp);

    // Builds the whole meta box for a given file position of the mdat content. Its size depends on
    // the plan and the number of pieces, not on the position, because the location fields have
    // fixed widths.
    const auto meta = [&](std::uint64_t mdatData) {
        Bytes handler(4, 0);
        PutText(handler, "pict");
        handler.resize(handler.size() + 13, 0);
        Bytes infos;
        PutBigEndian(infos, 2, 2);
        infos = Join({infos, Infe(plan.infeVersion, 1, "hvc1"), Infe(plan.infeVersion, 2, "Exif")});
        // With method 0 positions count from the start of the file, and the item follows the 16
        // image bytes; with method 1 they count from the start of the idat content.
        const std::uint64_t itemsAt = plan.method == 0 ? mdatData + image.size() : 0;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> extents;
        // A base field, when there is one, takes the common start and the extents become relative
        // to it. With itemsAt 516 and a piece at 13, the extent is 13 with a base and 529 without.
        const std::uint64_t base = plan.baseSize > 0 ? itemsAt : 0;
        for (const auto& [offset, length] : places)
            extents.emplace_back(itemsAt + offset - base, length);
        Bytes children = Join({FullBox("hdlr", 0, handler), FullBox("iinf", 0, infos),
                               Iloc(plan, mdatData, image.size(), base, extents)});
        if (plan.method == 1) children = Join({children, Box("idat", stored)});
        return FullBox("meta", 0, children);
    };
    const Bytes mdatContent = plan.method == 0 ? Join({image, stored}) : image;
    // The first call only measures: the real position of mdat, when it comes last, depends on the
    // size of meta. The 8 added below is the header of the mdat box.
    const std::size_t metaSize = meta(0).size();
    if (plan.metaAfterMdat) {
        return Join({ftyp, Box("mdat", mdatContent), meta(ftyp.size() + 8)});
    }
    return Join({ftyp, meta(ftyp.size() + metaSize + 8), Box("mdat", mdatContent)});
}

// The table promises 4,096 x 65,535 extents, about 268 million, from 24,576 bytes of items, so a
// reader that visits each one does huge work without consuming input. The Exif item has ID 2,
// while the table lists only ID 1.
Bytes HeifOfEmptyExtents() {
    Bytes iloc = {0, 0, 0, 0, 0x00, 0x00, 0x10, 0x00};  // version 0, sizes 0, 4096 items
    for (int item = 0; item < 4096; ++item) {
        // ID 1, data reference 0, 65,535 extents of no bytes
        iloc.insert(iloc.end(), {0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF});
    }
    Bytes iinf = {0, 0, 0, 0, 0x00, 0x01};
    iinf = Join({iinf, Box("infe", {2, 0, 0, 0, 0x00, 0x02, 0x00, 0x00, 'E', 'x', 'i', 'f', 0})});
    Bytes hdlr(8, 0);
    PutText(hdlr, "pict");
    hdlr.resize(25, 0);
    const Bytes meta =
        Box("meta", Join({Bytes(4, 0), Box("hdlr", hdlr), Box("iinf", iinf), Box("iloc", iloc)}));
    const Bytes ftyp = Box("ftyp", Text(std::string_view("heic\0\0\0\0mif1heic", 16)));
    return Join({ftyp, meta, Box("mdat", Bytes(64, 0x55))});
}

Bytes Cr3FileOf(const Bytes& cmt1, const Bytes& cmt2) {
    static const Bytes kCanonUuid = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                                     0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};
    Bytes ftyp = Text("crx ");
    PutBigEndian(ftyp, 1, 4);
    PutText(ftyp, "crx isom");
    const Bytes canon = Join({kCanonUuid, Box("CNCV", Text("CanonCR3_001/00.09.00/00.00.00")),
                              Box("CMT1", cmt1), Box("CMT2", cmt2), Box("THMB", Bytes(24, 0))});
    const Bytes moov = Box("moov", Join({Box("uuid", canon), Box("mvhd", Bytes(100, 0))}));
    return Join({Box("ftyp", ftyp), moov, Box("mdat", Bytes(32, 0x55))});
}

// Each block is a TIFF of its own, so the Exif entries go in directory 0 of the second one, with
// no pointer from the first. The Short entry keeps that directory from being empty when there is
// no date.
Bytes Cr3File(std::optional<std::string_view> exifDate, std::optional<std::string_view> firstDate) {
    fixture::ExifBlock first;
    first.Ascii(0, 0x010F, "Canon");
    if (firstDate) first.Ascii(0, kDateTimeOriginalTag, *firstDate);
    fixture::ExifBlock exif;
    exif.Short(0, 0x8827, 400);
    if (exifDate) exif.Ascii(0, kDateTimeOriginalTag, *exifDate);
    return Cr3FileOf(first.Tiff(), exif.Tiff());
}

Bytes PngChunk(std::string_view type, const Bytes& data) {
    Bytes out;
    // The length counts the data alone, without the type or the CRC.
    PutBigEndian(out, data.size(), 4);
    PutText(out, type);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc(type, data), 4);
    return out;
}

Bytes PngXmpChunk(std::string_view packet, bool compressed) {
    const Bytes text = Text(packet);
    // The explicit length 18 keeps the zero that ends the keyword. The four bytes after it are the
    // compression flag, the method, an empty language tag and an empty translated keyword.
    return PngChunk("iTXt", Join({Text(std::string_view("XML:com.adobe.xmp\0", 18)),
                                  Bytes{static_cast<std::uint8_t>(compressed ? 1 : 0), 0, 0, 0},
                                  compressed ? Deflate(text) : text}));
}

Bytes PngFile(const Bytes& tiff, PngExif form, bool afterImageData) {
    Bytes header;
    PutBigEndian(header, 16, 4);
    PutBigEndian(header, 16, 4);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    const Bytes app1 = fixture::ExifBlock::PayloadOf(tiff);
    Bytes exif;
    switch (form) {
    case PngExif::EXIf: exif = PngChunk("eXIf", tiff); break;
    case PngExif::EXIfWithHeader: exif = PngChunk("eXIf", app1); break;
    case PngExif::TextProfile:
        exif = PngChunk("tEXt", Join({Text(std::string_view("Raw profile type exif\0", 22)),
                                      ProfileText("exif", app1)}));
        break;
    case PngExif::App1Profile:
        exif = PngChunk("tEXt", Join({Text(std::string_view("Raw profile type APP1\0", 22)),
                                      ProfileText("APP1", app1)}));
        break;
    case PngExif::CompressedProfile:
        // The second zero is the compression method, which zTXt has and tEXt lacks.
        exif = PngChunk("zTXt", Join({Text(std::string_view("Raw profile type exif\0\0", 23)),
                                      Deflate(ProfileText("exif", app1))}));
        break;
    case PngExif::ITextProfile:
        // After the keyword's zero come the compression flag, the method, and two zeros ending an
        // empty language tag and translated keyword.
        exif = PngChunk("iTXt", Join({Text(std::string_view("Raw profile type exif\0\0\0\0\0", 26)),
                                      ProfileText("exif", app1)}));
        break;
    case PngExif::CompressedITextProfile:
        exif =
            PngChunk("iTXt", Join({Text(std::string_view("Raw profile type exif\0\1\0en\0\0", 28)),
                                   Deflate(ProfileText("exif", app1))}));
        break;
    }
    const Bytes data = PngChunk("IDAT", Deflate(Bytes(16 * 49, 0x80)));
    // The block and the image data swap places around a Comment chunk, which is a tEXt chunk too,
    // so a reader has to tell the profile by its keyword and not by the chunk type.
    return Join({Text("\x89PNG\r\n\x1A\n"), PngChunk("IHDR", header), afterImageData ? data : exif,
                 PngChunk("tEXt", Text(std::string_view("Comment\0made by hand", 20))),
                 afterImageData ? exif : data, PngChunk("IEND", {})});
}

Bytes WebpFile(const Bytes& exif, bool afterImageData) {
    // RIFF aligns chunks to even positions, so after a 21-byte payload the next chunk is found
    // only by counting a pad byte that the chunk's length leaves out.
    const Bytes image = media_fixture::Chunk("VP8L", Bytes(21, 0x2F));
    const Bytes exifChunk = media_fixture::Chunk("EXIF", exif);
    const Bytes body = afterImageData ? Join({Text("WEBP"), image, exifChunk})
                                      : Join({Text("WEBP"), exifChunk, image});
    return media_fixture::Chunk("RIFF", body);
}

}  // namespace tolvane::photo_fixture
