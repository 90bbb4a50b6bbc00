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
// then the profile bytes.
void AppendColourProfile(ByteWriter& out, RandomSource& random) {
    ByteWriter icc;
    icc.Text("ICC_PROFILE");
    icc.U8(0);
    icc.U8(1);
    icc.U8(1);
    const auto size = random.Between(500, 3200);
    for (std::uint64_t i = 0; i < size; ++i) icc.U8(static_cast<std::uint8_t>(random.Next()));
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
    AppendFrameHeader(head, static_cast<std::uint16_t>(shot.width), static_cast<std::uint16_t>(shot.height),
                      style.subsample420);
    AppendHuffmanTables(head, style.tablesInOneSegment);
    AppendScanHeader(head);
    return Finish(head, imageSize);
}

FileImage PlainJpeg(std::uint16_t width, std::uint16_t height, std::uint64_t imageSize, RandomSource& random) {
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
