/*
 * Walks the directories of a TIFF block depth first and tells a visitor of directories, entries
 * and failures in the order they are met. ReadTiffHeader turns the block's first bytes into a
 * TiffLayout, whose byte order and field sizes steer the later reads. WalkTiff gives a layout to a
 * Walk, whose WalkExifDirectory calls itself for pointer entries and for linked directories. These
 * nested calls share the offsets already walked, the depth and the entry total, which together
 * bound the work. TextAt stands apart from the walk and reads a text at a given offset.
 */
#include "exif/tiff_walk.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tolvane {

namespace {

constexpr std::uint16_t kExifPointer = 0x8769;
constexpr std::uint16_t kInteroperabilityPointer = 0xA005;

// A number of 2, 4 or 8 bytes: the counts, fields and links of a classic
// block or of a BigTIFF one.
std::optional<std::uint64_t> Field(ByteView view, std::uint64_t offset, unsigned size,
                                   ByteOrder order) {
    if (size == 8) return view.U64(offset, order);
    if (size == 2) {
        const auto value = view.U16(offset, order);
        if (!value) return std::nullopt;
        return *value;
    }
    const auto value = view.U32(offset, order);
    if (!value) return std::nullopt;
    return *value;
}

class Walk {
public:
    Walk(TiffBlock& block, const TiffLayout& layout, TiffVisitor& visitor)
        : m_block(block), m_layout(layout), m_visitor(visitor) {}

    bool WalkExifDirectory(std::uint64_t offset, DirectoryKind kind);

private:
    // Ends a directory that was already entered: the problem is told first, then the
    // LeaveDirectory that pairs with its EnterDirectory.
    bool Fail(TiffProblem problem) {
        m_visitor.Problem(problem);
        m_visitor.LeaveDirectory(false);
        return false;
    }
    // A directory not walked before, within the depth and count a sound
    // block needs.
    bool Enter(std::uint64_t offset) {
        if (m_depth >= kMostDepth || m_walked.size() >= kMostDirectories ||
            std::find(m_walked.begin(), m_walked.end(), offset) != m_walked.end()) {
            return false;
        }
        // Offsets are never taken out again, so a second pointer to a finished directory is
        // refused just as a loop is.
        m_walked.push_back(offset);
        ++m_depth;
        return true;
    }
    std::optional<std::uint64_t> SubDirectoryOffset(const TiffEntry& entry);

    TiffBlock& m_block;
    const TiffLayout& m_layout;
    TiffVisitor& m_visitor;
    std::vector<std::uint64_t> m_walked;
    int m_depth = 0;
    // Counts entries over all directories of the walk, not per directory.
    std::uint64_t m_entries = 0;
};

// A pointer's value: a LONG (or IFD) in classic TIFF, 8 bytes for the 8-byte
// formats of BigTIFF; cut off by the block's end, it is no offset at all.
std::optional<std::uint64_t> Walk::SubDirectoryOffset(const TiffEntry& entry) {
    const unsigned size = entry.format >= 16 ? 8 : 4;
    const auto bytes = m_block.Bytes(entry.valueOffset, size);
    if (!bytes) return std::nullopt;
    return Field(*bytes, 0, size, m_layout.order);
}

bool Walk::WalkExifDirectory(std::uint64_t offset, DirectoryKind kind) {
    if (!Enter(offset)) {
        // Fail would be wrong here: the visitor was not told of entering, so it must not be told
        // of leaving.
        m_visitor.Problem(TiffProblem::IllegalSubdirectoryLink);
        return false;
    }
    // Lowers the depth on every way out, the many failing returns included.
    struct LeaveOnReturn {
        int& depth;
        ~LeaveOnReturn() { --depth; }
    } leave{m_depth};
    m_visitor.EnterDirectory(kind);

    const auto countBytes = m_block.Bytes(offset, m_layout.CountSize());
    const auto count =
        countBytes ? Field(*countBytes, 0, m_layout.CountSize(), m_layout.order) : std::nullopt;
    const std::uint64_t tableOffset = offset + m_layout.CountSize();
    // Dividing the room left, rather than multiplying the count, keeps a huge count from
    // overflowing: with 100 bytes and a table at 10, at most 90 / 12 = 7 classic entries pass. The
    // min keeps the subtraction from wrapping when the table would start past the end. m_entries
    // never exceeds kMostEntries, so that subtraction cannot wrap either.
    if (!count ||
        *count > (m_block.Size() - std::min(tableOffset, m_block.Size())) / m_layout.EntrySize() ||
        *count > kMostEntries - m_entries) {
        return Fail(TiffProblem::IllegallySizedDirectory);
    }
    m_entries += *count;
    const std::uint64_t tableSize = *count * m_layout.EntrySize();
    // The table and, when the block holds it, the link after it, in one.
    const bool linkInBlock = m_block.Size() - tableOffset - tableSize >= m_layout.FieldSize();
    const auto table =
        m_block.Bytes(tableOffset, tableSize + (linkInBlock ? m_layout.FieldSize() : 0));
    if (!table) return Fail(TiffProblem::IllegallySizedDirectory);

    const ByteOrder order = m_layout.order;
    for (std::uint64_t index = 0; index < *count; ++index) {
        const std::uint64_t at = index * m_layout.EntrySize();
        TiffEntry entry;
        // The table was fetched whole, so the reads inside an entry need no check. It is read
        // again after the visitor and nested walks have used the block, so its bytes must stay
        // valid across those calls.
        entry.tag = *table->U16(at, order);
        entry.format = *table->U16(at + 2, order);
        entry.components = *Field(*table, at + 4, m_layout.FieldSize(), order);
        const auto bytesPerComponent = FormatBytes(entry.format, m_layout);
        if (!bytesPerComponent) {
            // The visitor is not told of a skipped entry, and a pointer tag on it is not followed.
            if (m_layout.skipUnknownFormats) continue;
            return Fail(TiffProblem::IllegalFormatCode);
        }
        // Components beyond 2^56 are more than any block holds.
        if (entry.components > (std::uint64_t{1} << 56)) {
            return Fail(TiffProblem::IllegalPointerOffset);
        }
        // At most 2^56 components of 8 bytes give 2^59, so the product cannot overflow.
        entry.byteCount = entry.components * *bytesPerComponent;
        const std::uint64_t field = tableOffset + at + 4 + m_layout.FieldSize();
        entry.valueOffset = field;
        if (entry.byteCount > m_layout.FieldSize()) {
            const std::uint64_t stored =
                *Field(*table, at + 4 + m_layout.FieldSize(), m_layout.FieldSize(), order);
            // Checked in two steps because stored + byteCount could wrap; the first test keeps the
            // subtraction from going below zero.
            if (stored > m_block.Size() || entry.byteCount > m_block.Size() - stored) {
                return Fail(TiffProblem::IllegalPointerOffset);
            }
            entry.valueOffset = stored;
        }
        m_visitor.Entry(m_block, entry, kind);

        if (entry.tag == kExifPointer || entry.tag == kInteroperabilityPointer) {
            const auto subDirectory = SubDirectoryOffset(entry);
            if (!subDirectory || *subDirectory > m_block.Size()) {
                return Fail(TiffProblem::IllegalSubdirectoryLink);
            }
            // The result is dropped on purpose: a failed sub-directory does not end this one.
            WalkExifDirectory(*subDirectory, entry.tag == kExifPointer
                                                 ? DirectoryKind::Exif
                                                 : DirectoryKind::Interoperability);
        }
    }

    // A link cut off by the block's end counts as no next directory.
    if (linkInBlock) {
        const auto link = Field(*table, tableSize, m_layout.FieldSize(), order);
        if (link && *link != 0) {
            if (*link > m_block.Size()) return Fail(TiffProblem::IllegalSubdirectoryLink);
            // The linked directory is walked while this one is still open, so each link adds a
            // level: in a plain chain the 33rd directory is refused by Enter.
            WalkExifDirectory(*link, kind);
        }
    }
    m_visitor.LeaveDirectory(true);
    return true;
}

}  // namespace

std::optional<unsigned> FormatBytes(std::uint16_t format, const TiffLayout& layout) {
    // EXIF's twelve by code, then TIFF's IFD (13); 14 and 15 are unused.
    static constexpr std::array<unsigned, 14> kBytes = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    // The codes index the table directly, so its first element only fills the place of code 0.
    if (format >= 1 && format <= 12) return kBytes[format];
    if (layout.tiffFormats && format == 13) return kBytes[format];
    if (layout.tiffFormats && layout.big && format >= 16 && format <= 18) return 8u;
    return std::nullopt;
}

std::optional<TiffLayout> ReadTiffHeader(TiffBlock& block) {
    const auto head = block.Bytes(0, 8);
    if (!head) return std::nullopt;
    TiffLayout layout;
    layout.tiffFormats = true;
    if (head->StartsWith("II")) {
        layout.order = ByteOrder::LittleEndian;
    } else if (head->StartsWith("MM")) {
        layout.order = ByteOrder::BigEndian;
    } else {
        return std::nullopt;
    }
    const auto magic = head->U16(2, layout.order);
    if (magic == 43) {
        const auto big = block.Bytes(8, 8);
        // The BigTIFF header is 16 bytes, so its second half is fetched separately; a block too
        // short for it is refused.
        if (head->U16(4, layout.order) != 8 || head->U16(6, layout.order) != 0 || !big)
            return std::nullopt;
        layout.big = true;
        layout.firstDirectory = *big->U64(0, layout.order);
        return layout;
    }
    if (magic != 42 && magic != 0x4F52 && magic != 0x5352 && magic != 0x55) return std::nullopt;
    layout.firstDirectory = *head->U32(4, layout.order);
    return layout;
}

bool WalkTiff(TiffBlock& block, const TiffLayout& layout, DirectoryKind firstKind,
              TiffVisitor& visitor) {
    // A new Walk for each call starts with no walked offsets and zero counts.
    return Walk(block, layout, visitor).WalkExifDirectory(layout.firstDirectory, firstKind);
}

std::optional<std::string_view> TextAt(TiffBlock& block, std::uint64_t offset, std::size_t limit) {
    const auto bytes = block.BytesUpTo(offset, limit);
    if (!bytes) return std::nullopt;
    const std::string_view all(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Without a zero byte find gives npos, and substr then keeps all the bytes read. The result is
    // a view of those bytes, not a copy.
    return all.substr(0, all.find('\0'));
}

}  // namespace tolvane
