#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bytes/byte_source.h"
#include "bytes/byte_view.h"
#include "exif/exif_record.h"
#include "exif/reader_problems.h"
#include "exif/tiff_walk.h"

namespace tolvane {

class ExifBlocks;
class SourceCursor;

// The layout of the block of an Exif APP1 payload (from "Exif" on) by the
// JPEG rules: "Exif" and two zero bytes, then the TIFF header, 42 in its
// byte order, the first directory at offset 8 to 16 of the block. Nothing
// when the payload breaks them; problem then gets the reason's text.
std::optional<TiffLayout> JpegExifLayout(ByteView payload, const char** problem);

// One kept marker segment of a JPEG file.
struct JpegSection {
    // The whole segment from its two length bytes on (big-endian length,
    // then the payload); exactly `size` bytes. Null when the slot is empty.
    std::unique_ptr<std::uint8_t[]> data;
    std::int32_t type = 0;  // the marker code
    std::int32_t size = 0;  // the stored length, counting its own two bytes
};

// Reads a JPEG file's marker segments up to the start of scan and the EXIF
// directories of its Exif APP1 segments into one camera record. Problems are
// kept in the reader, as a short text or a value; failures are results, never
// exceptions, and nothing is written to any stream.
class CExifReader {
public:
    static constexpr int kMaxSections = 20;
    // The most of a file read for its head. EXIF puts its segment right
    // after the start of image (or the JFIF segment), so every camera's and
    // phone's Exif segment ends within the first 128 KiB; a camera's whole
    // head (EXIF, thumbnail, colour profile, tables) is far smaller than
    // this. A file made of segment after segment is not read to its end: the
    // segments that end within the budget count, and reading stops.
    static constexpr std::uint64_t kMostHeadBytes = 1024 * 1024;

    // With a record, fills that record and leaves it to its owner (it is not
    // cleared). With null, makes a zero-filled record of its own.
    explicit CExifReader(ExifRecord* record);
    // Frees every stored segment and an own record. A thumbnail pointer left
    // in a caller's record that points into a stored segment is cleared.
    ~CExifReader();
    CExifReader(const CExifReader&) = delete;
    CExifReader& operator=(const CExifReader&) = delete;

    // Reads the source front to back from start, which must be the start of
    // image. True when the start-of-scan segment was reached. Reads no
    // segment that ends beyond the first kMostHeadBytes of the file.
    bool ReadJpegSections(ByteSource& source, std::uint64_t start = 0);
    // The bytes from the start of image to the end of the last segment
    // kept by the last read (to the end of the start of scan after a true
    // return: where the image data begins).
    std::uint64_t HeadLength() const { return m_headLength; }
    // How the last read ended when it met one of the two problems that do
    // not go into the last-problem text; None otherwise.
    JpegHeadProblem HeadProblem() const { return m_headProblem; }

    // Parses an APP1 payload (beginning with "Exif") into the record. The
    // payload holds segmentLength - 2 bytes; UserComment's trailing spaces are
    // cleared inside it. True when the headers are sound and the first
    // directory was walked without failure.
    bool ParseExifBlock(std::uint8_t* payload, std::int32_t segmentLength);

    // Hands to blocks, while the reader lives, the payload of every Exif
    // APP1 segment read (from "Exif" on), in place of parsing it into the
    // record, and the XMP packet of the first XMP APP1 segment, while blocks
    // wants one (the segment is not kept).
    void HandTo(ExifBlocks* blocks) { m_blocks = blocks; }

    const ExifRecord& Record() const { return *m_pRecord; }
    const char* LastError() const { return m_szLastError; }
    int SectionCount() const { return m_nSections; }
    const JpegSection& Section(int index) const { return m_sections.at(index); }

private:
    class RecordFiller;
    struct DirectoryThumbnail {
        std::int32_t offset = 0;
        std::int32_t length = 0;
    };

    void HandleTag(std::uint16_t tag, std::uint16_t format, ByteView value, std::uint64_t byteCount,
                   ExifRecord& record, DirectoryThumbnail& thumbnail);
    void StoreUserComment(ByteView value, std::uint64_t byteCount, ExifRecord& record);
    double ConvertValue(ByteView value, std::uint16_t format) const;

    bool StoreNextSegment(SourceCursor& cursor, int markerCode, std::uint64_t room);
    void DiscardLastSection();
    void ReadFrameHeader(ByteView segment, int markerCode);
    void StoreComment(ByteView segment);
    void KeepXmpPacket(ByteView payload);
    static std::optional<std::uint16_t> Read16BigEndian(ByteView block, std::uint64_t offset);

    void NoteProblem(const char* text);
    void ForgetThumbnailInStoredSegments();

    ExifRecord* m_pRecord;
    char m_szLastError[256];
    std::int32_t m_nLargestDim;
    std::int32_t m_bBigEndian;
    std::array<JpegSection, kMaxSections> m_sections;
    std::int32_t m_nSections;
    bool m_bOwnsRecord;
    std::uint64_t m_headLength = 0;
    JpegHeadProblem m_headProblem = JpegHeadProblem::None;
    ExifBlocks* m_blocks = nullptr;
};

}  // namespace tolvane
