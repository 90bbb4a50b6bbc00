/*
 * Turns the payload of a JPEG file's Exif APP1 segment into a filled camera record. ParseExifBlock
 * has JpegExifLayout check the headers, then runs WalkTiff with a RecordFiller, which passes each
 * entry on to HandleTag and pairs thumbnail offsets with lengths directory by directory. The
 * sensor width has to wait until the walk is over, because it combines values from several
 * entries. Problems end up as text in m_szLastError.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "exif/exif_reader.h"
#include "exif/exif_tags.h"
#include "exif/reader_problems.h"
#include "exif/tiff_walk.h"

namespace tolvane {

namespace {

const char* ProblemText(TiffProblem problem) {
    switch (problem) {
    case TiffProblem::IllegallySizedDirectory: return kIllegallySizedDirectory;
    case TiffProblem::IllegalFormatCode: return kIllegalFormatCode;
    case TiffProblem::IllegalPointerOffset: return kIllegalPointerOffset;
    // Leaves the switch so that a value outside the four enumerators gets a text too.
    case TiffProblem::IllegalSubdirectoryLink: break;
    }
    return kIllegalSubdirectoryLink;
}

}  // namespace

// Fills the record from the entries the walk meets.
class CExifReader::RecordFiller : public TiffVisitor {
public:
    RecordFiller(CExifReader& reader, ByteView block) : m_reader(reader), m_block(block) {}

    // A stack, so that a directory entered inside another collects its own offset and length;
    // Entry writes to the top slot and LeaveDirectory pops it.
    void EnterDirectory(DirectoryKind) override { m_thumbnails.emplace_back(); }
    void Entry(TiffBlock&, const TiffEntry& entry, DirectoryKind) override {
        m_reader.HandleTag(entry.tag, entry.format, m_block.From(entry.valueOffset),
                           entry.byteCount, *m_reader.m_pRecord, m_thumbnails.back());
    }
    // A directory's thumbnail: its offset and length both set, within the
    // block; tags of different directories do not pair.
    void LeaveDirectory(bool walked) override {
        const DirectoryThumbnail thumbnail = m_thumbnails.back();
        m_thumbnails.pop_back();
        const auto offset = static_cast<std::uint32_t>(thumbnail.offset);
        const auto length = static_cast<std::uint32_t>(thumbnail.length);
        // Zero stands for a tag that was not met. The sum is taken in 64 bits: in 32 bits, offset
        // 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 and pass.
        if (walked && offset != 0 && length != 0 &&
            std::uint64_t{offset} + length <= m_block.size()) {
            // The record borrows these bytes and does not own them. A later directory that passes
            // the test replaces the pair.
            m_reader.m_pRecord->thumbnail = m_block.data() + offset;
            m_reader.m_pRecord->thumbnailSize = length;
        }
    }
    void Problem(TiffProblem problem) override { m_reader.NoteProblem(ProblemText(problem)); }

private:
    CExifReader& m_reader;
    ByteView m_block;
    std::vector<DirectoryThumbnail> m_thumbnails;
};

// The APP1 payload:
//   0  6  "Exif" and two zero bytes
//   6  2  byte order, "II" little-endian or "MM" big-endian  } the block: every
//   8  2  42 in that order                                     } offset inside
//  10  4  offset of the first directory                        } counts from "II"/"MM"
//  14     directories and their values, to the payload's end
std::optional<TiffLayout> JpegExifLayout(ByteView payload, const char** problem) {
    if (!payload.StartsWith({"Exif\0\0", 6})) {
        *problem = kIncorrectExifHeader;
        return std::nullopt;
    }
    const ByteView block = payload.From(6);
    TiffLayout layout;
    if (block.StartsWith("II")) {
        layout.order = ByteOrder::LittleEndian;
    } else if (block.StartsWith("MM")) {
        layout.order = ByteOrder::BigEndian;
    } else {
        *problem = kInvalidAlignmentMarker;
        return std::nullopt;
    }
    if (block.U16(2, layout.order) != 42) {
        *problem = kInvalidExifStart;
        return std::nullopt;
    }
    const auto firstDirectory = block.U32(4, layout.order);
    // The header itself takes 8 bytes, so a smaller offset would point back into it.
    if (!firstDirectory || *firstDirectory < 8 || *firstDirectory > 16) {
        *problem = kSuspiciousFirstOffset;
        return std::nullopt;
    }
    layout.firstDirectory = *firstDirectory;
    return layout;
}

bool CExifReader::ParseExifBlock(std::uint8_t* payload, std::int32_t segmentLength) {
    ExifRecord& record = *m_pRecord;
    // Reset for each block; other fields keep their earlier values until an entry overwrites them.
    record.flashFired = 0;
    record.comment[0] = 0;
    m_nLargestDim = 0;

    // Subtracting in 64 bits keeps the lowest int32 from overflowing. A length below 2 becomes an
    // empty view, which the header check refuses.
    const ByteView exif{payload, static_cast<std::size_t>(
                                     std::max<std::int64_t>(std::int64_t{segmentLength} - 2, 0))};
    const char* problem = nullptr;
    const auto layout = JpegExifLayout(exif, &problem);
    if (!layout) {
        NoteProblem(problem);
        return false;
    }
    m_bBigEndian = layout->order == ByteOrder::BigEndian ? 1 : 0;
    const ByteView block = exif.From(6);
    MemoryTiffBlock tiff(block);
    RecordFiller filler(*this, block);
    // After a failed walk the fields already filled stay in the record, but the sensor width is
    // not updated.
    if (!WalkTiff(tiff, *layout, DirectoryKind::Main, filler)) {
        return false;
    }
    // Pixels times inches per unit, divided by pixels per unit, gives inches: 3000 pixels at 2500
    // per unit of 1 inch make 1.2. The test avoids a division by zero.
    if (record.focalPlaneXRes != 0) {
        record.sensorWidth = static_cast<float>(static_cast<double>(m_nLargestDim) *
                                                record.focalPlaneUnit / record.focalPlaneXRes);
    }
    return true;
}

void CExifReader::NoteProblem(const char* text) {
    // strncpy writes no terminator when the text fills the count, so the last byte is set by hand.
    // The newest problem replaces the one before.
    std::strncpy(m_szLastError, text, sizeof m_szLastError - 1);
    m_szLastError[sizeof m_szLastError - 1] = 0;
}

}  // namespace tolvane
