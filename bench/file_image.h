#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::bench {

// How the bulk of a file (the compressed image or video data) is stored.
enum class BodyFill {
    Hole,  // a hole in a sparse file: reads as zeros, takes no disk space
    Data,  // pseudo-random bytes (never 0xFF), written out in full
};

// One file as head bytes, a body of a given size, and tail bytes. A header
// reader needs the head only.
struct FileImage {
    std::vector<std::uint8_t> head;
    std::uint64_t bodySize = 0;
    std::vector<std::uint8_t> tail;
};

// The body bytes for a fill and seed, in order, a chunk at a time; the same
// seed always gives the same bytes.
class BodyBytes {
public:
    BodyBytes(BodyFill fill, std::uint64_t seed) : m_fill(fill), m_state(seed) {}
    void Next(std::uint8_t* chunk, std::size_t size);

private:
    BodyFill m_fill;
    std::uint64_t m_state;
};

// CRC-32 (polynomial 0xEDB88320) continued over bytes.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
// CRC-32 continued over the body bytes of a fill and seed.
std::uint32_t BodyCrc32(std::uint32_t crc, std::uint64_t size, BodyFill fill, std::uint64_t seed);

// Creates path (which must not exist) with head, body and tail, and sets its
// last-access and last-write time. Throws std::runtime_error on failure.
void WriteFileImage(const std::string& path, const FileImage& image, BodyFill fill,
                    std::uint64_t bodySeed, std::int64_t writeTime);

}  // namespace tolvane::bench
