#pragma once

#include <cstdint>
#include <vector>

#include "bytes/byte_source.h"
#include "bytes/byte_view.h"
#include "bytes/extent_source.h"
#include "exif/exif_texts.h"
#include "exif/tiff_walk.h"

namespace tolvane {

// Where a read puts the raw bytes of the file's XMP packet, when its caller
// asks for them (null: not asked, and nothing is done for them). A packet is
// taken only from bytes the budget allows.
using XmpPacket = std::vector<std::uint8_t>;

// What a photo container hands over as it locates it: its EXIF blocks and
// its XMP packet. A container only locates; how a block is walked, which of
// its fields are read and which value wins are the walk's, the same for
// every container. What is handed over is used at once: a source need live
// only for the call.
class ExifBlocks {
public:
    // Whether a tag of the block's directories holds the XMP packet.
    enum class XmpTag {
        None,
        // Tag 700 (BYTE or UNDEFINED) of the first directory or one linked
        // to it, as a TIFF file keeps it.
        TiffXmp,
    };

    virtual ~ExifBlocks() = default;
    // A TIFF block lying in source from begin to end: a JPEG file's Exif
    // APP1 payload from "Exif" on, or another container's block, which may
    // begin with "Exif\0\0". Its first directory is of the given kind.
    virtual void Block(ByteSource& source, std::uint64_t begin, std::uint64_t end,
                       DirectoryKind first, XmpTag xmp = XmpTag::None) = 0;
    // Whether the XMP packet is still wanted: asked for, and none found yet.
    virtual bool WantsXmp() const = 0;
    // The packet as the container holds it (inflated, cut out of its
    // segment).
    virtual void Xmp(ByteView packet) = 0;
    // The packet stored as it is in these runs of the reader's bytes: read
    // when the budget allows it whole.
    virtual void XmpAt(BoundedReader& reader, std::vector<Extent> extents) = 0;
    // Whether the blocks handed over so far hold a date.
    virtual bool HasDate() const = 0;
};

// Finds a container's EXIF blocks and XMP packet in the reader's bytes and
// hands them to found.
using ExifLocator = void (*)(BoundedReader& reader, ExifBlocks& found);

// What a caller asks of a file's EXIF: the fields to read, and its XMP
// packet (null: not asked).
struct ExifAsk {
    ExifFields fields = kMomentFields;
    XmpPacket* xmp = nullptr;
};

// The one walk of every container's EXIF blocks: locate finds them in the
// reader's bytes, and each is walked by rule as it is found, the asked
// fields gathered from all of them.
ExifTexts ReadExif(BoundedReader& reader, ExifLocator locate, ExifRule rule, const ExifAsk& ask);

}  // namespace tolvane
