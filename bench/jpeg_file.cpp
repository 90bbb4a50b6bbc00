#include "jpeg_file.h"

#include "byte_writer.h"
#include "jpeg_segments.h"

namespace tolvane::bench {

namespace {

// APP0 JFIF: "JFIF", a zero, version 1.01, density unit and x/y density,
// thumbnail width and height (0).
void AppendJfif(ByteWriter& out) {
    ByteWriter jfif;
    jfif.Text("JFIF");
    jfif.U8(0);
    jfif.U16(0x0101);
    jfif.U8(1);
    jfif.U16(72);
    jfif.U16(72);
    jfif.U8(0);
    jfif.U8(0);
    AppendSegment(out, kApp0, jfif.Data());
}

// APP2 colour profile: "ICC_PROFILE", a zero, chunk number and chunk count,
// then the profile: a 128-byte header (size, version, device class, colour
// space, connection space, "acsp" at 36, the D50 illuminant at 68), a tag
// count and table (signature, offset, size), then the tag data: a white
// point ("XYZ " type) and a copyright text ("text" type) of varying length.
void AppendColourProfile(ByteWriter& out, RandomSource& random) {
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
    AppendSegment(out, kApp2, icc.Data());
}

FileImage Finish(ByteWriter& head, std::uint64_t imageSize) {
    FileImage image;
    image.head = head.Take();
    image.bodySize = imageSize;
    image.tail = {0xFF, kEoi};
    return image;
}

}  // namespace

FileImage CameraJpeg(const CameraShot& shot, const JpegStyle& style, std::uint64_t imageSize,
                     RandomSource& random) {
    ByteWriter head;
    AppendMarker(head, kSoi);
    if (style.jfif) AppendJfif(head);
    AppendSegment(head, kApp1, BuildExifPayload(shot, random));
    if (random.Percent(10)) AppendColourProfile(head, random);
    AppendQuantTables(head, static_cast<int>(random.Between(85, 97)), style.tablesInOneSegment);
    if (style.restartInterval) AppendRestartInterval(head, 0x00FE);
    AppendFrameHeader(head, static_cast<std::uint16_t>(shot.width),
                      static_cast<std::uint16_t>(shot.height), style.subsample420);
    AppendHuffmanTables(head, style.tablesInOneSegment);
    AppendScanHeader(head);
    return Finish(head, imageSize);
}

FileImage PlainJpeg(std::uint16_t width, std::uint16_t height, std::uint64_t imageSize,
                    RandomSource& random) {
    ByteWriter head;
    AppendMarker(head, kSoi);
    AppendJfif(head);
    if (random.Percent(30)) {
        ByteWriter comment;
        comment.Text("Edited photo, exported at reduced size");
        AppendSegment(head, kCom, comment.Data());
    }
    AppendQuantTables(head, static_cast<int>(random.Between(70, 92)), true);
    AppendFrameHeader(head, width, height, true);
    AppendHuffmanTables(head, true);
    AppendScanHeader(head);
    return Finish(head, imageSize);
}

}  // namespace tolvane::bench
