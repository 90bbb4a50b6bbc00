#pragma once

#include <string>

#include "bytes/byte_source.h"
#include "exif/exif_reader.h"
#include "support/jpeg_file.h"

namespace tolvane::fixture {

// One ParseExifBlock call over a payload that this object keeps, so that
// pointers into it (the thumbnail) stay valid and writes into it (UserComment)
// can be seen.
struct ParsedBlock {
    explicit ParsedBlock(Bytes bytes, const ExifRecord& initial = ExifRecord{})
        : payload(std::move(bytes)), record(initial) {
        CExifReader reader(&record);
        ok = reader.ParseExifBlock(payload.data(), static_cast<std::int32_t>(payload.size() + 2));
        error = reader.LastError();
    }
    explicit ParsedBlock(const ExifBlock& block, const ExifRecord& initial = ExifRecord{})
        : ParsedBlock(block.Payload(), initial) {}

    Bytes payload;
    ExifRecord record;
    bool ok = false;
    std::string error;
};

// Bytes in memory, kept by this object, read as a file.
class MemoryStream {
public:
    explicit MemoryStream(const Bytes& bytes)
        : m_bytes(bytes), m_source(m_bytes.data(), m_bytes.size()) {}
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    ByteSource& get() { return m_source; }

private:
    Bytes m_bytes;
    MemorySource m_source;
};

}  // namespace tolvane::fixture
