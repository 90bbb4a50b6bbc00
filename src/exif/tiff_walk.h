#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "bytes/byte_view.h"
#include "exif/tiff_block.h"

namespace tolvane {

// How the directories of a TIFF block are laid out. Classic TIFF, as every
// EXIF block: a directory is an entry count (2 bytes), entries of 12 bytes
// and the offset of the next directory (4 bytes; 0 for none); an entry:
//   0  2  tag
//   2  2  format code
//   4  4  number of components
//   8  4  the value when it takes 4 bytes or fewer, else its offset
// BigTIFF: the count, the components, the value field and the link are 8
// bytes each, so an entry takes 20.
struct TiffLayout {
    ByteOrder order = ByteOrder::LittleEndian;
    bool big = false;
    // The formats a TIFF file may use beside EXIF's twelve: IFD (13) and, in
    // BigTIFF, LONG8, SLONG8 and IFD8 (16 to 18). An EXIF block of a JPEG
    // file knows only the twelve.
    bool tiffFormats = false;
    // Whether an entry of a format the layout does not know is passed over
    // and the directory read on, as TIFF readers do (a camera's TIFF may hold
    // a private type); else the directory fails there, as in a JPEG file.
    bool skipUnknownFormats = false;
    std::uint64_t firstDirectory = 0;

    unsigned CountSize() const { return big ? 8 : 2; }
    unsigned FieldSize() const { return big ? 8 : 4; }
    unsigned EntrySize() const { return big ? 20 : 12; }
};

// The header of a TIFF file or of a block in another container:
//   0  2  byte order, "II" little-endian or "MM" big-endian
//   2  2  42 (TIFF), 43 (BigTIFF), or a raw format's own number:
//         0x4F52 "RO" and 0x5352 "RS" (ORF), 0x55 (RW2)
//   4  4  offset of the first directory
// BigTIFF: 4 2 offset size (8), 6 2 zero, 8 8 offset of the first directory.
// Nothing when the block does not begin with one.
std::optional<TiffLayout> ReadTiffHeader(TiffBlock& block);

// What led the walk to a directory: the first directory (and the chain
// linked to it), or an Exif or interoperability pointer (and the chain
// linked to that directory).
enum class DirectoryKind { Main, Exif, Interoperability };

// One entry as the walk meets it. The value lies at valueOffset in the block:
// in the entry itself when its byteCount fits the value field.
struct TiffEntry {
    std::uint16_t tag = 0;
    std::uint16_t format = 0;
    std::uint64_t components = 0;
    std::uint64_t byteCount = 0;
    std::uint64_t valueOffset = 0;
};

// Why a directory failed.
enum class TiffProblem {
    // its table passes the block's end, or the walk has examined as many
    // entries as it does
    IllegallySizedDirectory,
    IllegalFormatCode,     // an entry's format is not one of the layout's
    IllegalPointerOffset,  // an entry's value passes the block's end
    // a pointer or a link passes the block's end, leads back to a directory
    // walked already, or leads deeper, or to more directories, than a sound
    // block has
    IllegalSubdirectoryLink,
};

// Told of what the walk meets, in the order it meets it.
class TiffVisitor {
public:
    virtual ~TiffVisitor() = default;
    virtual void EnterDirectory(DirectoryKind) {}
    virtual void Entry(TiffBlock& block, const TiffEntry& entry, DirectoryKind kind) = 0;
    // After the directory's entries and the directory linked to it; walked
    // is false when it failed, and then after the entry that failed it.
    virtual void LeaveDirectory(bool /*walked*/) {}
    virtual void Problem(TiffProblem) {}
};

// The one walk of a TIFF block's directories, for every container: the first
// directory, every directory an Exif or interoperability pointer leads to,
// and every directory linked behind one of these, depth first: entries in
// table order, each sub-directory walked whole at the entry that points to
// it, the linked directory after the last entry. A directory fails where
// its table passes the block's end, an entry has a format the layout does
// not know (unless the layout skips such entries) or a value past the
// block's end, or a pointer or its link passes
// the block's end; what the visitor was told before stays told, and the
// directory that led to it goes on. A directory is walked at most once, no
// deeper than kMostDepth, at most kMostDirectories of them and kMostEntries
// entries in all, so that any block ends the walk quickly. True when the
// first directory was walked without failure.
inline constexpr int kMostDepth = 32;
inline constexpr int kMostDirectories = 64;
inline constexpr std::uint64_t kMostEntries = 8192;

bool WalkTiff(TiffBlock& block, const TiffLayout& layout, DirectoryKind firstKind,
              TiffVisitor& visitor);

// Bytes per component of a format code of the layout; nothing for another.
std::optional<unsigned> FormatBytes(std::uint16_t format, const TiffLayout& layout);

// A text value by EXIF's rule: from the value's place up to its first zero
// byte, at most limit bytes; the copy does not stop at the value's count,
// only at the block's end.
std::optional<std::string_view> TextAt(TiffBlock& block, std::uint64_t offset, std::size_t limit);

}  // namespace tolvane
