#include "video_file.h"

#include "support/byte_writer.h"

namespace tolvane::bench {

using fixture::ByteWriter;

namespace {

// Seconds from 1904-01-01, the epoch of these files, to 1970-01-01.
constexpr std::int64_t kEpochDifference = 2082844800;

}  // namespace

// Boxes: size (4, big-endian, counting the whole box), type (4), payload.
FileImage VideoFile(std::int64_t creationTime, std::uint64_t mediaSize, bool quickTime) {
    ByteWriter head;
    head.U32(8 + 16);
    head.Text("ftyp");
    head.Text(quickTime ? "qt  " : "mp42");
    head.U32(0);
    head.Text(quickTime ? "qt  " : "isom");
    head.Text(quickTime ? "qt  " : "mp42");

    head.U32(static_cast<std::uint32_t>(8 + mediaSize));
    head.Text("mdat");

    // mvhd, version 0: version and flags (4), creation and modification time
    // (4 each), time scale (4), duration (4), rate (4), volume (2), reserved
    // (10), matrix (36), predefined (24), next track id (4).
    const auto created = static_cast<std::uint32_t>(creationTime + kEpochDifference);
    ByteWriter mvhd;
    mvhd.U32(0);
    mvhd.U32(created);
    mvhd.U32(created);
    mvhd.U32(1000);
    mvhd.U32(static_cast<std::uint32_t>(mediaSize / 2000));
    mvhd.U32(0x00010000);
    mvhd.U16(0x0100);
    mvhd.Fill(10, 0);
    for (std::uint32_t m : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u})
        mvhd.U32(m);
    mvhd.Fill(24, 0);
    mvhd.U32(2);

    ByteWriter tail;
    tail.U32(static_cast<std::uint32_t>(8 + 8 + mvhd.Size()));
    tail.Text("moov");
    tail.U32(static_cast<std::uint32_t>(8 + mvhd.Size()));
    tail.Text("mvhd");
    tail.Append(mvhd.Data());

    FileImage image;
    image.head = head.Take();
    image.bodySize = mediaSize;
    image.tail = tail.Take();
    return image;
}

}  // namespace tolvane::bench
