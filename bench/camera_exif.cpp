/*
 * Describes one simulated picture as Exif directories in an ExifBlock and returns the block's
 * payload. Texts, sizes and switches come from the CameraShot; the varying numbers, maker data and
 * thumbnail bytes come from the RandomSource. Draws happen in code order, so adding, moving or
 * skipping one shifts the draws after it. Directories are reserved first so that pointers can name
 * them, then filled in ascending tag order, as TIFF requires.
 */
#include "camera_exif.h"

#include <algorithm>

#include "jpeg_file.h"
#include "support/exif_block.h"

namespace tolvane::bench {

namespace {

using fixture::BytesOf;
using fixture::ByteWriter;
using fixture::ExifBlock;
using fixture::Order;

constexpr std::uint16_t kByte = 1, kRational = 5, kSRational = 10;
// Entries with these tags hold offsets, so they are set through Pointer or DataPointer and not as
// plain numbers.
constexpr std::uint16_t kExifPointer = 0x8769;
constexpr std::uint16_t kGpsPointer = 0x8825;
constexpr std::uint16_t kThumbnailOffset = 0x0201;

// Draws once per byte and keeps the low 8 bits, so the size also decides how far the random
// sequence advances.
std::vector<std::uint8_t> Opaque(std::size_t size, RandomSource& random) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random.Next());
    return bytes;
}

// The narrowing cast needs bounds that fit in 32 signed bits; the largest used here is 90000.
std::int32_t Drawn(RandomSource& random, std::uint64_t low, std::uint64_t high) {
    return static_cast<std::int32_t>(random.Between(low, high));
}

}  // namespace

// The directories follow each other as a camera writes them: IFD0, the Exif
// sub-directory, the GPS sub-directory, IFD1; each followed by its own long
// values; the thumbnail last.
std::vector<std::uint8_t> BuildExifPayload(const CameraShot& shot, RandomSource& random) {
    const Order order = shot.bigEndian ? Order::Big : Order::Little;
    ExifBlock block(order);
    block.ValuesBesideDirectories();
    const int ifd0 = 0;
    const int exif = block.AddDirectory();
    // The -1 stands for no GPS directory; it must not reach the block, so each use of gps is
    // guarded by withGps.
    const int gps = shot.withGps ? block.AddDirectory() : -1;
    const int ifd1 = block.AddDirectory();

    block.Ascii(ifd0, 0x010F, shot.make)
        .Ascii(ifd0, 0x0110, shot.model)
        .Short(ifd0, 0x0112, 1)
        .Rational(ifd0, 0x011A, 72, 1)
        .Rational(ifd0, 0x011B, 72, 1)
        .Short(ifd0, 0x0128, 2)
        .Ascii(ifd0, 0x0131, shot.software)
        .Ascii(ifd0, 0x0132, shot.dateTime)
        .Short(ifd0, 0x0213, 2)
        .Pointer(ifd0, kExifPointer, exif)
        .Link(ifd0, ifd1);
    // Comes after the Exif pointer because 0x8825 sorts above 0x8769.
    if (shot.withGps) block.Pointer(ifd0, kGpsPointer, gps);

    block.Rational(exif, 0x829A, 1, Drawn(random, 30, 2000));
    block.Rational(exif, 0x829D, Drawn(random, 18, 110), 10);
    block.Short(exif, 0x8822, 2);
    // The shift gives doubling steps from 100: a draw of 3 yields 800.
    block.Short(exif, 0x8827, static_cast<std::uint16_t>(100u << random.Between(0, 5)));
    block.Undefined(exif, 0x9000, BytesOf("0231"))
        .Ascii(exif, 0x9003, shot.dateTime)
        .Ascii(exif, 0x9004, shot.dateTime)
        .Undefined(exif, 0x9101, {1, 2, 3, 0});
    block.Rational(exif, 0x9201, Drawn(random, 5, 11), 1, kSRational);
    block.Rational(exif, 0x9202, Drawn(random, 18, 60), 10);
    block.Rational(exif, 0x9204, 0, 3, kSRational).Short(exif, 0x9207, 5);
    block.Short(exif, 0x9209, static_cast<std::uint16_t>(random.Percent(20) ? 0x19 : 0x10));
    block.Rational(exif, 0x920A, Drawn(random, 40, 2000), 10);
    if (shot.makerNoteSize > 0) block.Undefined(exif, 0x927C, Opaque(shot.makerNoteSize, random));
    {
        // 264 bytes: 8 zeros followed by 256 spaces.
        std::vector<std::uint8_t> comment(8 + 256, ' ');
        std::fill(comment.begin(), comment.begin() + 8, 0);
        block.Undefined(exif, 0x9286, std::move(comment));
    }
    block.Ascii(exif, 0x9291, std::to_string(random.Between(0, 99)))
        .Undefined(exif, 0xA000, BytesOf("0100"))
        .Short(exif, 0xA001, 1)
        .Long(exif, 0xA002, shot.width)
        .Long(exif, 0xA003, shot.height)
        .Short(exif, 0xA402, 0)
        .Short(exif, 0xA403, 0);

    if (shot.withGps) {
        block.Entry(gps, 0x0000, kByte, 4, {2, 3, 0, 0});
        // Degrees, minutes and hundredths of seconds, as three rationals.
        const auto angle = [&](std::uint32_t lowDegrees, std::uint32_t highDegrees) {
            // Entry is handed raw bytes here, so they must be encoded in the block's own order.
            // Six 32-bit parts make 24 bytes, which matches the count of 3 rationals at 8 bytes
            // each.
            ByteWriter w(order);
            // A braced list is evaluated left to right, so degrees, minutes and seconds are drawn
            // in that order. A last draw of 4530 over 100 means 45.30 seconds.
            for (std::uint32_t part :
                 {static_cast<std::uint32_t>(random.Between(lowDegrees, highDegrees)), 1u,
                  static_cast<std::uint32_t>(random.Between(0, 59)), 1u,
                  static_cast<std::uint32_t>(random.Between(0, 5999)), 100u})
                w.U32(part);
            return w.Take();
        };
        block.Ascii(gps, 0x0001, "N");
        block.Entry(gps, 0x0002, kRational, 3, angle(20, 50));
        block.Ascii(gps, 0x0003, "E");
        block.Entry(gps, 0x0004, kRational, 3, angle(100, 125));
        block.Rational(gps, 0x0006, Drawn(random, 0, 90000), 100);
    }

    // BuildThumbnail throws std::length_error when thumbnailSize cannot hold the thumbnail's own
    // headers and end marker, so the default size of 0 does not work here.
    const std::vector<std::uint8_t> thumbnail = BuildThumbnail(shot.thumbnailSize, random);
    const int thumbnailData = block.AddData(thumbnail);
    block.Short(ifd1, 0x0103, 6)
        .Rational(ifd1, 0x011A, 72, 1)
        .Rational(ifd1, 0x011B, 72, 1)
        .Short(ifd1, 0x0128, 2)
        .DataPointer(ifd1, kThumbnailOffset, thumbnailData)
        .Long(ifd1, 0x0202, static_cast<std::uint32_t>(thumbnail.size()));
    return block.Payload();
}

}  // namespace tolvane::bench
