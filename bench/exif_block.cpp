/*
 * Lays out an Exif payload by hand: each Directory collects encoded entries, reports its size, and
 * then writes itself at a given offset. BuildExifPayload fills the directories first, with zeros
 * where offsets belong, then adds up the sizes to find where each one starts, patches the pointers
 * and writes everything in that same order. Size() and Write() must therefore agree to the byte,
 * or the stored offsets point to the wrong place. Random draws follow code order, so moving one
 * shifts the draws after it.
 */
#include "exif_block.h"

#include <algorithm>
#include <string_view>

#include "byte_writer.h"
#include "jpeg_segments.h"

namespace tolvane::bench {

namespace {

// These codes are written into the file as they are, so the numbers are part of the format and
// must not be renumbered.
enum TiffType : std::uint16_t {
    kByte = 1,
    kAscii = 2,
    kShort = 3,
    kLong = 4,
    kRational = 5,
    kUndefined = 7,
    kSRational = 10,
};

// Bytes per unit of a type, used to turn a byte length into an entry count. The one-byte types and
// unlisted codes share the default.
std::size_t UnitSize(std::uint16_t type) {
    switch (type) {
    case kShort: return 2;
    case kLong: return 4;
    case kRational:
    case kSRational: return 8;
    default: return 1;
    }
}

struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    // Counts units of the type and not bytes: one kShort has count 1 but a 2-byte value.
    std::uint32_t count;
    std::vector<std::uint8_t> value;  // already in the block's byte order
};

// One image file directory, laid out as:
//   entry count (2), entries of 12 bytes each (tag 2, type 2, count 4, the
//   value itself when it fits in 4 bytes, else its offset 4), offset of the
//   next directory (4, 0 for none), then the values longer than 4 bytes,
//   each starting on an even offset.
// Offsets count from the first byte of the TIFF block. Entries are added in
// ascending tag order.
class Directory {
public:
    explicit Directory(bool bigEndian) : m_bigEndian(bigEndian) {}

    // The closing zero is part of the count, so "N" is stored as 2 bytes with count 2. Texts of up
    // to 3 characters fit inside the entry; longer ones move to the value area.
    void Ascii(std::uint16_t tag, std::string_view text) {
        ByteWriter w(m_bigEndian);
        w.Text(text);
        w.U8(0);
        // Read before the call to Add, because Take() empties the writer and the order in which
        // arguments are evaluated is not fixed.
        const auto count = static_cast<std::uint32_t>(w.Size());
        Add(tag, kAscii, count, w.Take());
    }
    void Short(std::uint16_t tag, std::uint16_t value) {
        ByteWriter w(m_bigEndian);
        w.U16(value);
        Add(tag, kShort, 1, w.Take());
    }
    void Long(std::uint16_t tag, std::uint32_t value) {
        ByteWriter w(m_bigEndian);
        w.U32(value);
        Add(tag, kLong, 1, w.Take());
    }
    // isSigned changes only the type code; the 32-bit patterns are stored the same way. At 8 bytes
    // the value does not fit in the entry and goes to the value area.
    void Rational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator,
                  bool isSigned = false) {
        ByteWriter w(m_bigEndian);
        w.U32(numerator);
        w.U32(denominator);
        Add(tag, isSigned ? kSRational : kRational, 1, w.Take());
    }
    // An array of values already in the block's byte order.
    void Bytes(std::uint16_t tag, std::uint16_t type, std::vector<std::uint8_t> bytes) {
        // The byte length should be a whole multiple of the unit size, as the division drops a
        // remainder. 24 bytes of kRational give 24 / 8 = 3.
        const auto count = static_cast<std::uint32_t>(bytes.size() / UnitSize(type));
        Add(tag, type, count, std::move(bytes));
    }
    // Sets the value of an earlier LONG entry (a pointer whose target offset
    // is known only once every directory has its size).
    void SetLong(std::uint16_t tag, std::uint32_t value) {
        // A tag that is not present changes nothing. A 4-byte value replaces a 4-byte value, so
        // Size() stays the same and offsets computed earlier remain valid.
        for (Entry& e : m_entries) {
            if (e.tag != tag) continue;
            ByteWriter w(m_bigEndian);
            w.U32(value);
            e.value = w.Take();
        }
    }

    // Counts what Write() will emit, including the pad byte after odd values. One short and one
    // 5-byte text take 2 + 2 * 12 + 4 + 6 = 36 bytes.
    std::uint32_t Size() const {
        std::uint32_t size = 2 + 12 * static_cast<std::uint32_t>(m_entries.size()) + 4;
        for (const Entry& e : m_entries)
            if (e.value.size() > 4)
                size += static_cast<std::uint32_t>(e.value.size() + e.value.size() % 2);
        return size;
    }

    // Start must be the position at which out stands, counted from the TIFF header, and out must
    // use this directory's byte order, since the values are already encoded. The first pass writes
    // entries and hands out value offsets; the second writes the values in the same order.
    void Write(ByteWriter& out, std::uint32_t start, std::uint32_t next) const {
        // Where the value area begins: with start 8 and two entries, 8 + 2 + 24 + 4 = 38.
        std::uint32_t dataOffset =
            start + 2 + 12 * static_cast<std::uint32_t>(m_entries.size()) + 4;
        out.U16(static_cast<std::uint16_t>(m_entries.size()));
        for (const Entry& e : m_entries) {
            out.U16(e.tag);
            out.U16(e.type);
            out.U32(e.count);
            if (e.value.size() <= 4) {
                out.Bytes(e.value);
                // Short values sit at the front of the 4-byte field in either byte order, so a
                // big-endian short 1 becomes 00 01 00 00.
                out.Fill(4 - e.value.size(), 0);
            } else {
                out.U32(dataOffset);
                // Rounds up to even, matching the pad byte written in the second pass: a 5-byte
                // value moves the next offset by 6.
                dataOffset += static_cast<std::uint32_t>(e.value.size() + e.value.size() % 2);
            }
        }
        out.U32(next);
        for (const Entry& e : m_entries) {
            if (e.value.size() <= 4) continue;
            out.Bytes(e.value);
            if (e.value.size() % 2) out.U8(0);
        }
    }

private:
    void Add(std::uint16_t tag, std::uint16_t type, std::uint32_t count,
             std::vector<std::uint8_t> value) {
        m_entries.push_back({tag, type, count, std::move(value)});
    }

    bool m_bigEndian;
    std::vector<Entry> m_entries;
};

std::vector<std::uint8_t> Opaque(std::size_t size, RandomSource& random) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random.Next());
    return bytes;
}

// Adds no closing zero, unlike Ascii, so "0231" is 4 bytes and stays inside its entry.
std::vector<std::uint8_t> TextBytes(std::string_view text) { return {text.begin(), text.end()}; }

constexpr std::uint16_t kExifPointer = 0x8769;
constexpr std::uint16_t kGpsPointer = 0x8825;
constexpr std::uint16_t kThumbnailOffset = 0x0201;

}  // namespace

std::vector<std::uint8_t> BuildExifPayload(const CameraShot& shot, RandomSource& random) {
    const bool be = shot.bigEndian;

    Directory ifd0(be);
    ifd0.Ascii(0x010F, shot.make);
    ifd0.Ascii(0x0110, shot.model);
    ifd0.Short(0x0112, 1);
    ifd0.Rational(0x011A, 72, 1);
    ifd0.Rational(0x011B, 72, 1);
    ifd0.Short(0x0128, 2);
    ifd0.Ascii(0x0131, shot.software);
    ifd0.Ascii(0x0132, shot.dateTime);
    ifd0.Short(0x0213, 2);
    // The zero reserves the entry so that Size() already counts it; the real offset is set once
    // all sizes are known.
    ifd0.Long(kExifPointer, 0);
    if (shot.withGps) ifd0.Long(kGpsPointer, 0);

    Directory exif(be);
    exif.Rational(0x829A, 1, static_cast<std::uint32_t>(random.Between(30, 2000)));
    exif.Rational(0x829D, static_cast<std::uint32_t>(random.Between(18, 110)), 10);
    exif.Short(0x8822, 2);
    exif.Short(0x8827, static_cast<std::uint16_t>(100u << random.Between(0, 5)));
    exif.Bytes(0x9000, kUndefined, TextBytes("0231"));
    exif.Ascii(0x9003, shot.dateTime);
    exif.Ascii(0x9004, shot.dateTime);
    exif.Bytes(0x9101, kUndefined, {1, 2, 3, 0});
    exif.Rational(0x9201, static_cast<std::uint32_t>(random.Between(5, 11)), 1, true);
    exif.Rational(0x9202, static_cast<std::uint32_t>(random.Between(18, 60)), 10);
    exif.Rational(0x9204, 0, 3, true);
    exif.Short(0x9207, 5);
    exif.Short(0x9209, static_cast<std::uint16_t>(random.Percent(20) ? 0x19 : 0x10));
    exif.Rational(0x920A, static_cast<std::uint32_t>(random.Between(40, 2000)), 10);
    if (shot.makerNoteSize > 0) exif.Bytes(0x927C, kUndefined, Opaque(shot.makerNoteSize, random));
    {
        std::vector<std::uint8_t> comment(8 + 256, ' ');
        std::fill(comment.begin(), comment.begin() + 8, 0);
        exif.Bytes(0x9286, kUndefined, std::move(comment));
    }
    exif.Ascii(0x9291, std::to_string(random.Between(0, 99)));
    exif.Bytes(0xA000, kUndefined, TextBytes("0100"));
    exif.Short(0xA001, 1);
    exif.Long(0xA002, shot.width);
    exif.Long(0xA003, shot.height);
    exif.Short(0xA402, 0);
    exif.Short(0xA403, 0);

    // Left empty without GPS data, but Size() would still report 6 bytes for it, so both the
    // offset sum and the writing test withGps.
    Directory gps(be);
    if (shot.withGps) {
        gps.Bytes(0x0000, kByte, {2, 3, 0, 0});
        // Degrees, minutes and hundredths of seconds, as three rationals.
        const auto angle = [&](std::uint32_t lowDegrees, std::uint32_t highDegrees) {
            ByteWriter w(be);
            // The braced list is evaluated left to right, which fixes the order of the three
            // draws.
            for (std::uint32_t part :
                 {static_cast<std::uint32_t>(random.Between(lowDegrees, highDegrees)), 1u,
                  static_cast<std::uint32_t>(random.Between(0, 59)), 1u,
                  static_cast<std::uint32_t>(random.Between(0, 5999)), 100u})
                w.U32(part);
            return w.Take();
        };
        gps.Ascii(0x0001, "N");
        gps.Bytes(0x0002, kRational, angle(20, 50));
        gps.Ascii(0x0003, "E");
        gps.Bytes(0x0004, kRational, angle(100, 125));
        gps.Rational(0x0006, static_cast<std::uint32_t>(random.Between(0, 90000)), 100);
    }
    // Built before IFD1 is filled because its length is one of the entries there. Throws
    // std::length_error if thumbnailSize is too small for the headers.
    const std::vector<std::uint8_t> thumbnail = BuildThumbnail(shot.thumbnailSize, random);

    Directory ifd1(be);
    ifd1.Short(0x0103, 6);
    ifd1.Rational(0x011A, 72, 1);
    ifd1.Rational(0x011B, 72, 1);
    ifd1.Short(0x0128, 2);
    ifd1.Long(kThumbnailOffset, 0);
    ifd1.Long(0x0202, static_cast<std::uint32_t>(thumbnail.size()));

    // The TIFF header takes 2 + 2 + 4 bytes. The 6 bytes of "Exif" and zeros before it are not
    // counted in offsets.
    const std::uint32_t ifd0Start = 8;
    const std::uint32_t exifStart = ifd0Start + ifd0.Size();
    const std::uint32_t gpsStart = exifStart + exif.Size();
    const std::uint32_t ifd1Start = gpsStart + (shot.withGps ? gps.Size() : 0);
    const std::uint32_t thumbnailStart = ifd1Start + ifd1.Size();
    ifd0.SetLong(kExifPointer, exifStart);
    // Does nothing without GPS data, as IFD0 then has no such entry.
    ifd0.SetLong(kGpsPointer, gpsStart);
    ifd1.SetLong(kThumbnailOffset, thumbnailStart);

    // "Exif" and two zero bytes, then the TIFF header: byte order mark, the
    // number 42, offset of IFD0.
    ByteWriter out(be);
    // The explicit length keeps the two zero bytes; a view made from the literal alone would end
    // at the first one.
    out.Text(std::string_view("Exif\0\0", 6));
    out.Text(be ? "MM" : "II");
    out.U16(42);
    out.U32(ifd0Start);
    // The writes must follow the order in which the starts were added up. Only IFD0 links onward,
    // to IFD1; the sub-directories are reached through their pointer entries.
    ifd0.Write(out, ifd0Start, ifd1Start);
    exif.Write(out, exifStart, 0);
    if (shot.withGps) gps.Write(out, gpsStart, 0);
    ifd1.Write(out, ifd1Start, 0);
    out.Bytes(thumbnail);
    return out.Take();
}

}  // namespace tolvane::bench
