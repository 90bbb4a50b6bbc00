#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>

#include "bytes/source_cursor.h"
#include "exif/exif_blocks.h"
#include "exif/exif_reader.h"
#include "exif/reader_problems.h"

namespace tolvane {

namespace {

constexpr int kMaxPaddingBytes = 6;
constexpr std::uint64_t kCommentSegmentLimit = 1000;

// What the marker reader takes for the code of a marker cut off by the end.
constexpr int kEndOfFile = -1;

// The next byte, or kEndOfFile.
int NextByte(SourceCursor& cursor) {
    const auto byte = cursor.Byte();
    return byte ? *byte : kEndOfFile;
}

bool IsStartOfFrame(int markerCode) {
    return markerCode >= 0xC0 && markerCode <= 0xCF && markerCode != 0xC4 && markerCode != 0xC8 &&
           markerCode != 0xCC;
}

// A marker is a code byte after up to six 0xFF fill bytes (also after none).
// At the end of the file the code is EOF. Nothing when a seventh fill byte
// follows. Every byte read is counted in headBytes.
std::optional<int> ReadMarkerCode(SourceCursor& cursor, std::uint64_t& headBytes) {
    for (int padding = 0;; ++padding) {
        const int byte = NextByte(cursor);
        ++headBytes;
        if (byte != 0xFF) {
            return byte;
        }
        if (padding == kMaxPaddingBytes) {
            return std::nullopt;
        }
    }
}

}  // namespace

CExifReader::CExifReader(ExifRecord* record)
    : m_pRecord(record != nullptr ? record : new ExifRecord{}), m_szLastError{}, m_nLargestDim(0),
      m_bBigEndian(0), m_sections{}, m_nSections(0), m_bOwnsRecord(record == nullptr) {}

CExifReader::~CExifReader() {
    if (m_bOwnsRecord) {
        delete m_pRecord;
    } else {
        ForgetThumbnailInStoredSegments();
    }
}

// The caller's record outlives the stored segments; a thumbnail pointer into
// one of them would dangle.
void CExifReader::ForgetThumbnailInStoredSegments() {
    const std::uint8_t* thumbnail = m_pRecord->thumbnail;
    const std::less<const std::uint8_t*> before;
    for (const JpegSection& section : m_sections) {
        const std::uint8_t* first = section.data.get();
        if (first != nullptr && !before(thumbnail, first) &&
            before(thumbnail, first + section.size)) {
            m_pRecord->thumbnail = nullptr;
            m_pRecord->thumbnailSize = 0;
            return;
        }
    }
}

// A segment after its marker: a 2-byte big-endian length that counts itself,
// then length - 2 payload bytes. The whole segment, length bytes included,
// goes into the next free slot; one longer than room is not read.
bool CExifReader::StoreNextSegment(SourceCursor& cursor, int markerCode, std::uint64_t room) {
    JpegSection& slot = m_sections[m_nSections];
    slot.type = markerCode;

    const int high = NextByte(cursor);
    const int low = NextByte(cursor);
    if (high == kEndOfFile || low == kEndOfFile || high * 256 + low < 2) {
        NoteProblem(kInvalidMarker);
        return false;
    }
    const int length = high * 256 + low;
    if (static_cast<std::uint64_t>(length) > room) {
        NoteProblem(kHeadTooLong);
        return false;
    }
    slot.size = length;
    slot.data.reset(new (std::nothrow) std::uint8_t[length]);
    if (!slot.data) {
        NoteProblem(kCouldNotAllocate);
        return false;
    }
    slot.data[0] = static_cast<std::uint8_t>(high);
    slot.data[1] = static_cast<std::uint8_t>(low);
    const auto payloadLength = static_cast<std::size_t>(length - 2);
    if (!cursor.Take({slot.data.get() + 2, payloadLength})) {
        NoteProblem(kPrematureEnd);
        return false;
    }
    ++m_nSections;
    return true;
}

void CExifReader::DiscardLastSection() {
    --m_nSections;
    m_sections[m_nSections].data.reset();
}

bool CExifReader::ReadJpegSections(ByteSource& source, std::uint64_t start) {
    SourceCursor cursor(source, start);
    m_headLength = 0;
    m_headProblem = JpegHeadProblem::None;
    if (cursor.Byte() != 0xFF || cursor.Byte() != 0xD8) {
        return false;
    }
    if (m_nSections >= kMaxSections) {
        NoteProblem(kTooManySections);
        return false;
    }

    bool commentStored = false;
    std::uint64_t headBytes = 2;
    for (;;) {
        const auto markerCode = ReadMarkerCode(cursor, headBytes);
        if (!markerCode) {
            m_headProblem = JpegHeadProblem::TooMuchPadding;
            return false;
        }
        // Only segments that end within the head's budget are read.
        const std::uint64_t room = kMostHeadBytes - std::min(headBytes, kMostHeadBytes);
        if (!StoreNextSegment(cursor, *markerCode, room)) {
            return false;
        }
        const JpegSection& section = m_sections[m_nSections - 1];
        headBytes += static_cast<std::uint64_t>(section.size);
        m_headLength = headBytes;
        const ByteView segment{section.data.get(), static_cast<std::size_t>(section.size)};

        switch (*markerCode) {
        case 0xD9: m_headProblem = JpegHeadProblem::NoImage; return false;
        case 0xDA: return true;
        case 0xE0: DiscardLastSection(); break;
        case 0xE1:
            if (segment.From(2).StartsWith("Exif") && m_blocks != nullptr) {
                MemorySource payload(segment.data() + 2, segment.size() - 2);
                m_blocks->Block(payload, 0, payload.Size(), DirectoryKind::Main);
            } else if (segment.From(2).StartsWith("Exif")) {
                m_pRecord->hasExif = ParseExifBlock(segment.data() + 2, section.size);
            } else {
                KeepXmpPacket(segment.From(2));
                DiscardLastSection();
            }
            break;
        case 0xFE:
            if (commentStored) {
                DiscardLastSection();
            } else {
                StoreComment(segment);
                commentStored = true;
            }
            break;
        default:
            if (IsStartOfFrame(*markerCode)) {
                ReadFrameHeader(segment, *markerCode);
            }
            break;
        }

        if (m_nSections >= kMaxSections) {
            NoteProblem(kTooManySections);
            return false;
        }
    }
}

// An XMP APP1 payload: the namespace "http://ns.adobe.com/xap/1.0/", a zero
// byte, then the packet. The first one is handed over, when wanted.
void CExifReader::KeepXmpPacket(ByteView payload) {
    static constexpr std::string_view kXmpNamespace("http://ns.adobe.com/xap/1.0/\0", 29);
    if (m_blocks == nullptr || !m_blocks->WantsXmp() || !payload.StartsWith(kXmpNamespace)) return;
    m_blocks->Xmp(payload.From(kXmpNamespace.size()));
}

std::optional<std::uint16_t> CExifReader::Read16BigEndian(ByteView block, std::uint64_t offset) {
    return block.U16(offset, ByteOrder::BigEndian);
}

// A start-of-frame segment: 0 length (2), 2 sample precision (1), 3 height
// (2), 5 width (2), 7 component count (1), all big-endian. A segment too short
// to hold these leaves the record's frame fields as they are.
void CExifReader::ReadFrameHeader(ByteView segment, int markerCode) {
    const auto height = Read16BigEndian(segment, 3);
    const auto width = Read16BigEndian(segment, 5);
    const auto components = segment.U8(7);
    if (!height || !width || !components) {
        return;
    }
    m_pRecord->height = *height;
    m_pRecord->width = *width;
    m_pRecord->isColor = *components == 3 ? 1 : 0;
    m_pRecord->process = markerCode;
}

// The comment is taken from the segment's bytes 2 to 999 at most: "\r\n"
// becomes "\n", tab, line feed and bytes from 32 up pass unchanged, every
// other control byte (a lone carriage return too) becomes "?".
void CExifReader::StoreComment(ByteView segment) {
    const std::uint64_t end = std::min<std::uint64_t>(segment.size(), kCommentSegmentLimit);
    std::string text;
    for (std::uint64_t index = 2; index < end; ++index) {
        const auto byte = segment.U8(index);
        if (!byte) {
            break;
        }
        if (*byte == '\r') {
            if (segment.U8(index + 1) != '\n') {
                text += '?';
            }
        } else if (*byte >= 32 || *byte == '\n' || *byte == '\t') {
            text += static_cast<char>(*byte);
        } else {
            text += '?';
        }
    }
    const std::size_t length = std::min(text.size(), sizeof m_pRecord->comment - 1);
    text.copy(m_pRecord->comment, length);
    m_pRecord->comment[length] = 0;
}

}  // namespace tolvane
