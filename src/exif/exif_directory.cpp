#include <algorithm>
#include <cstring>
#include <vector>

#include "exif/exif_reader.h"
#include "exif/exif_tags.h"
#include "exif/exif_values.h"
#include "exif/reader_problems.h"

namespace tolvane {

namespace {

// Deeper than any sound block nests its directories (first, Exif,
// interoperability, and a short chain of linked ones).
constexpr int kMaxDirectoryDepth = 32;

constexpr std::uint64_t kEntrySize = 12;

}  // namespace

// The directories entered during one parse. A directory is walked at most
// once and no deeper than kMaxDirectoryDepth, so cycles and endless chains of
// pointers and links end the walk.
struct CExifReader::WalkTrail {
    std::vector<std::uint64_t> walked;
    int depth = 0;

    bool Enter(std::uint64_t directoryOffset) {
        if (depth >= kMaxDirectoryDepth ||
            std::find(walked.begin(), walked.end(), directoryOffset) != walked.end()) {
            return false;
        }
        walked.push_back(directoryOffset);
        ++depth;
        return true;
    }
    void Leave() { --depth; }
};

// The APP1 payload:
//   0  6  "Exif" and two zero bytes
//   6  2  byte order, "II" little-endian or "MM" big-endian  } the block: every
//   8  2  42 in that order                                     } offset inside
//  10  4  offset of the first directory                        } counts from "II"/"MM"
//  14     directories and their values, to the payload's end
bool CExifReader::ParseExifBlock(std::uint8_t* payload, std::int32_t segmentLength) {
    ExifRecord& record = *m_pRecord;
    record.flashFired = 0;
    record.comment[0] = 0;
    m_nLargestDim = 0;

    const ByteView exif{payload, static_cast<std::size_t>(
                                     std::max<std::int64_t>(std::int64_t{segmentLength} - 2, 0))};
    if (!exif.StartsWith({"Exif\0\0", 6})) {
        NoteProblem(kIncorrectExifHeader);
        return false;
    }
    const ByteView block = exif.From(6);
    if (block.StartsWith("II")) {
        m_bBigEndian = 0;
    } else if (block.StartsWith("MM")) {
        m_bBigEndian = 1;
    } else {
        NoteProblem(kInvalidAlignmentMarker);
        return false;
    }
    if (Read16(block, 2) != 42) {
        NoteProblem(kInvalidExifStart);
        return false;
    }
    const auto firstDirectory = Read32(block, 4);
    if (!firstDirectory || *firstDirectory < 8 || *firstDirectory > 16) {
        NoteProblem(kSuspiciousFirstOffset);
        return false;
    }

    WalkTrail trail;
    if (!WalkExifDirectory(block, *firstDirectory, record, trail)) {
        return false;
    }
    if (record.focalPlaneXRes != 0) {
        record.sensorWidth = static_cast<float>(static_cast<double>(m_nLargestDim) *
                                                record.focalPlaneUnit / record.focalPlaneXRes);
    }
    return true;
}

// A directory: a 2-byte entry count n, n entries of 12 bytes, then the 4-byte
// offset of the next directory (0 for none). An entry:
//   0  2  tag
//   2  2  format code
//   4  4  number of components
//   8  4  the value when it takes 4 bytes or fewer, else its offset
bool CExifReader::WalkExifDirectory(ByteView block, std::uint64_t directoryOffset,
                                    ExifRecord& record, WalkTrail& trail) {
    if (!trail.Enter(directoryOffset)) {
        NoteProblem(kIllegalSubdirectoryLink);
        return false;
    }
    struct LeaveOnReturn {
        WalkTrail& trail;
        ~LeaveOnReturn() { trail.Leave(); }
    } leave{trail};

    const auto entryCount = Read16(block, directoryOffset);
    if (!entryCount || !block.Slice(directoryOffset, 2 + kEntrySize * *entryCount)) {
        NoteProblem(kIllegallySizedDirectory);
        return false;
    }

    DirectoryThumbnail thumbnail;
    for (std::uint64_t index = 0; index < *entryCount; ++index) {
        const std::uint64_t entry = directoryOffset + 2 + kEntrySize * index;
        const auto tag = Read16(block, entry);
        const auto format = Read16(block, entry + 2);
        const auto components = Read32(block, entry + 4);
        if (!tag || !format || !components) {
            NoteProblem(kIllegallySizedDirectory);
            return false;
        }
        const auto bytesPerComponent = BytesPerComponent(*format);
        if (!bytesPerComponent) {
            NoteProblem(kIllegalFormatCode);
            return false;
        }
        const std::uint64_t byteCount = std::uint64_t{*components} * *bytesPerComponent;
        std::uint64_t valueOffset = entry + 8;
        if (byteCount > 4) {
            const auto storedOffset = Read32(block, entry + 8);
            if (!storedOffset || *storedOffset + byteCount > block.size()) {
                NoteProblem(kIllegalPointerOffset);
                return false;
            }
            valueOffset = *storedOffset;
        }
        const ByteView value = block.From(valueOffset);
        HandleTag(*tag, *format, value, byteCount, record, thumbnail);

        if (*tag == kTagExifPointer || *tag == kTagInteroperabilityPointer) {
            const auto subDirectory = Read32(value, 0);
            if (!subDirectory || *subDirectory > block.size()) {
                NoteProblem(kIllegalSubdirectoryLink);
                return false;
            }
            WalkExifDirectory(block, *subDirectory, record, trail);
        }
    }

    // A link cut off by the block's end counts as no next directory.
    const auto link = Read32(block, directoryOffset + 2 + kEntrySize * *entryCount);
    if (link && *link != 0) {
        if (*link > block.size()) {
            NoteProblem(kIllegalSubdirectoryLink);
            return false;
        }
        WalkExifDirectory(block, *link, record, trail);
    }

    const auto thumbnailOffset = static_cast<std::uint32_t>(thumbnail.offset);
    const auto thumbnailLength = static_cast<std::uint32_t>(thumbnail.length);
    if (thumbnailOffset != 0 && thumbnailLength != 0 &&
        std::uint64_t{thumbnailOffset} + thumbnailLength <= block.size()) {
        record.thumbnail = block.data() + thumbnailOffset;
        record.thumbnailSize = thumbnailLength;
    }
    return true;
}

void CExifReader::NoteProblem(const char* text) {
    std::strncpy(m_szLastError, text, sizeof m_szLastError - 1);
    m_szLastError[sizeof m_szLastError - 1] = 0;
}

}  // namespace tolvane
