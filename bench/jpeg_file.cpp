#include "jpeg_file.h"

#include <stdexcept>

#include "support/jpeg_file.h"

namespace tolvane::bench {

namespace {

using fixture::ByteWriter;
using fixture::JpegFile;

// APP2 colour profile: "ICC_PROFILE", a zero, chunk number and chunk count,
// then the profile: a 128-byte header (size, version, device class, colour
// space, connection space, "acsp" at 36, the D50 illuminant at 68), a tag
// count and table (signature, offset, size), then the tag data: a white
// point ("XYZ " type) and a copyright text ("text" type) of varying length.
std::vector<std::uint8_t> ColourProfile(RandomSource& random) {
    const auto textSize = static_cast<std::uint32_t>(random.Between(300, 2800));
    const std::uint32_t tableEnd = 128 + 4 + 2 * 12;
    const std::uint32_t whiteSize = 20;
    const std::uint32_t textTagSize = 8 + textSize + 1;
    const std::uint32_t profileSize = tableEnd + whiteSize + textTagSize;

    ByteWriter icc;
    icc.Text("ICC_PROFILE");
    icc.U8(0);
    icc.U8(1);
    icc.U8(1);
    icc.U32(profileSize);
    icc.U32(0);
    icc.U32(0x02100000);
    icc.Text("mntrRGB XYZ ");
    for (std::uint16_t part : {2012, 1, 1, 0, 0, 0}) icc.U16(part);
    icc.Text("acsp");
    icc.Fill(64 - 40, 0);
    icc.U32(0);
    for (std::uint32_t fixed : {0x0000F6D6u, 0x00010000u, 0x0000D32Du}) icc.U32(fixed);
    icc.Fill(128 - 80, 0);
    icc.U32(2);
    icc.Text("wtpt");
    icc.U32(tableEnd);
    icc.U32(whiteSize);
    icc.Text("cprt");
    icc.U32(tableEnd + whiteSize);
    icc.U32(textTagSize);
    icc.Text("XYZ ");
    icc.U32(0);
    for (std::uint32_t fixed : {0x0000F351u, 0x00010000u, 0x000116CCu}) icc.U32(fixed);
    icc.Text("text");
    icc.U32(0);
    for (std::uint32_t i = 0; i < textSize; ++i)
        icc.U8(static_cast<std::uint8_t>('a' + random.Between(0, 25)));
    icc.U8(0);
    return icc.Take();
}

// Entropy-coded data as an encoder leaves it for a reader that stops at the
// start of scan: any bytes but 0xFF.
std::vector<std::uint8_t> EntropyData(std::size_t count, RandomSource& random) {
    std::vector<std::uint8_t> bytes(count);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(random.Next());
        if (byte == 0xFF) byte = 0xFE;
    }
    return bytes;
}

// The head runs up to the end of the start of scan; the image data is the
// body, the end of image the tail.
FileImage Finish(const JpegFile& head, std::uint64_t imageSize) {
    FileImage image;
    image.head = head.bytes();
    image.bodySize = imageSize;
    image.tail = {0xFF, fixture::kEoi};
    return image;
}

}  // namespace

FileImage CameraJpeg(const CameraShot& shot, const JpegStyle& style, std::uint64_t imageSize,
                     RandomSource& random) {
    JpegFile head;
    head.StartOfImage();
    if (style.jfif) head.App0(1, 72);
    head.Exif(BuildExifPayload(shot, random));
    if (random.Percent(10)) head.Segment(fixture::kApp2, ColourProfile(random));
    head.QuantizationTables(static_cast<int>(random.Between(85, 97)), style.tablesInOneSegment);
    if (style.restartInterval) head.RestartInterval(0x00FE);
    head.ColourFrame(static_cast<std::uint16_t>(shot.height),
                     static_cast<std::uint16_t>(shot.width), style.subsample420)
        .HuffmanTables(style.tablesInOneSegment)
        .ScanHeader(3);
    return Finish(head, imageSize);
}

FileImage PlainJpeg(std::uint16_t width, std::uint16_t height, std::uint64_t imageSize,
                    RandomSource& random) {
    JpegFile head;
    head.StartOfImage().App0(1, 72);
    if (random.Percent(30)) head.Comment("Edited photo, exported at reduced size");
    head.QuantizationTables(static_cast<int>(random.Between(70, 92)), true)
        .ColourFrame(height, width, true)
        .HuffmanTables(true)
        .ScanHeader(3);
    return Finish(head, imageSize);
}

std::vector<std::uint8_t> BuildThumbnail(std::size_t size, RandomSource& random) {
    JpegFile thumbnail;
    thumbnail.StartOfImage()
        .QuantizationTables(75, true)
        .ColourFrame(120, 160, true)
        .HuffmanTables(true)
        .ScanHeader(3);
    if (thumbnail.bytes().size() + 2 > size)
        throw std::length_error("thumbnail too small for its headers");
    thumbnail.Raw(EntropyData(size - thumbnail.bytes().size() - 2, random)).Marker(fixture::kEoi);
    return thumbnail.bytes();
}

}  // namespace tolvane::bench
