/*
 * Reads a photo's EXIF by letting a locator push blocks and XMP packets into one walker, which
 * parses each block at once and gathers the fields in a single collector. The first non-empty XMP
 * packet wins, since storing it ends the wish for more.
 */
#include "exif/exif_blocks.h"

#include "exif/exif_reader.h"
#include "exif/tiff_block.h"

namespace tolvane {

namespace {

constexpr std::uint16_t kTagXmp = 700;

// Walks each block handed over by the rule, into one collector.
class BlockWalk final : public ExifBlocks, private TiffVisitor {
public:
    BlockWalk(ExifRule rule, const ExifAsk& ask)
        : m_rule(rule), m_collector(rule, ask.fields), m_xmp(ask.xmp) {}

    void Block(ByteSource& source, std::uint64_t begin, std::uint64_t end, DirectoryKind first,
               XmpTag xmp) override {
        SourceTiffBlock block(source, begin, end);
        // Enough for the 6 bytes of "Exif\0\0" and the 8-byte TIFF header after them.
        const auto head = block.BytesUpTo(0, 14);
        std::optional<TiffLayout> layout;
        if (m_rule == ExifRule::Jpeg) {
            const char* problem = nullptr;
            layout = head ? JpegExifLayout(*head, &problem) : std::nullopt;
            // Cleared before the layout is judged, so a last block with a bad header also discards
            // what earlier blocks gave.
            m_lastSound = false;
            if (!layout) return;
            block.Skip(6);
        } else {
            // TIFF offsets count from the header, so the prefix must be skipped before it is read.
            if (head && head->StartsWith({"Exif\0\0", 6})) block.Skip(6);
            layout = ReadTiffHeader(block);
            if (!layout) return;
            layout->skipUnknownFormats = true;
        }
        // Set before the walk, because WalkTiff calls back into Entry, which consults it.
        m_xmpTag = xmp;
        const bool sound = WalkTiff(block, *layout, first, *this);
        if (m_rule == ExifRule::Jpeg) m_lastSound = sound;
    }

    bool WantsXmp() const override { return m_xmp != nullptr && m_xmp->empty(); }
    void Xmp(ByteView packet) override {
        if (WantsXmp()) m_xmp->assign(packet.data(), packet.data() + packet.size());
    }
    void XmpAt(BoundedReader& reader, std::vector<Extent> extents) override {
        if (!WantsXmp()) return;
        ExtentSource item(reader, std::move(extents));
        // Checked before the buffer is allocated, so an oversized length in the file costs no
        // memory.
        if (item.Size() > reader.BudgetLeft()) return;
        XmpPacket packet(static_cast<std::size_t>(item.Size()));
        // A short read stores nothing, which leaves the packet wanted.
        if (item.ReadAt(0, packet).count == packet.size()) *m_xmp = std::move(packet);
    }
    bool HasDate() const override { return m_collector.Texts()[ExifField::Date].has_value(); }

    // By the JPEG rules, nothing unless the last block was walked soundly.
    ExifTexts Texts() const {
        if (m_rule == ExifRule::Jpeg && !m_lastSound) return {};
        return m_collector.Texts();
    }

private:
    void Entry(TiffBlock& block, const TiffEntry& entry, DirectoryKind kind) override {
        m_collector.Entry(block, entry, kind);
        // Formats 1 and 7 are BYTE and UNDEFINED.
        if (m_xmpTag != XmpTag::TiffXmp || !WantsXmp() || entry.tag != kTagXmp ||
            kind != DirectoryKind::Main || (entry.format != 1 && entry.format != 7))
            return;
        if (const auto packet = block.Bytes(entry.valueOffset, entry.byteCount))
            m_xmp->assign(packet->data(), packet->data() + packet->size());
    }

    ExifRule m_rule;
    ExifTextCollector m_collector;
    XmpPacket* m_xmp;
    XmpTag m_xmpTag = XmpTag::None;
    bool m_lastSound = false;
};

}  // namespace

ExifTexts ReadExif(BoundedReader& reader, ExifLocator locate, ExifRule rule, const ExifAsk& ask) {
    BlockWalk walk(rule, ask);
    locate(reader, walk);
    return walk.Texts();
}

}  // namespace tolvane
