#include "png_file.h"

#include <string_view>

#include "support/byte_writer.h"

namespace tolvane::bench {

using fixture::ByteWriter;

namespace {

// A chunk: data length (4, big-endian), type (4), data, CRC-32 of type and data (4).
void AppendChunk(ByteWriter& out, std::string_view type, const std::vector<std::uint8_t>& data) {
    ByteWriter typed;
    typed.Text(type);
    typed.Append(data);
    out.U32(static_cast<std::uint32_t>(data.size()));
    out.Append(typed.Data());
    out.U32(Crc32(0, typed.Data().data(), typed.Size()));
}

}  // namespace

FileImage PngFile(std::uint32_t width, std::uint32_t height, std::uint32_t dataSize, BodyFill fill,
                  std::uint64_t bodySeed) {
    ByteWriter head;
    head.Append({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});

    // IHDR: width, height, bit depth 8, colour type 2 (RGB), compression,
    // filter and interlace methods 0.
    ByteWriter ihdr;
    ihdr.U32(width);
    ihdr.U32(height);
    ihdr.Append({8, 2, 0, 0, 0});
    AppendChunk(head, "IHDR", ihdr.Data());

    // pHYs: pixels per unit in x and y, unit 1 (metre).
    ByteWriter phys;
    phys.U32(3780);
    phys.U32(3780);
    phys.U8(1);
    AppendChunk(head, "pHYs", phys.Data());

    ByteWriter text;
    text.Text("Software");
    text.U8(0);
    text.Text("Screen capture");
    AppendChunk(head, "tEXt", text.Data());

    // The IDAT chunk's length and type belong to the head, its data is the
    // body, and its CRC opens the tail.
    head.U32(dataSize);
    head.Text("IDAT");
    const std::uint8_t idat[] = {'I', 'D', 'A', 'T'};
    ByteWriter tail;
    tail.U32(BodyCrc32(Crc32(0, idat, sizeof idat), dataSize, fill, bodySeed));
    AppendChunk(tail, "IEND", {});

    FileImage image;
    image.head = head.Take();
    image.bodySize = dataSize;
    image.tail = tail.Take();
    return image;
}

}  // namespace tolvane::bench
