/*
 * Writes a test file as head, body and tail, and can compute a body's checksum without any file.
 * With BodyFill::Data both paths take their bytes from BodyBytes, so equal size and seed give the
 * checksum of what was stored. With BodyFill::Hole the writer only seeks, and the zeros read back
 * are the ones BodyBytes would supply. Bodies pass through one fixed-size chunk, so memory use
 * does not grow with them.
 */
#include "file_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tolvane::bench {

namespace {

constexpr std::size_t kChunk = 1 << 16;

// Entry n is the effect of shifting the byte n through the CRC bit by bit. For n = 128, seven
// plain shifts leave 1 and the eighth step gives 0xEDB88320.
std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// Reads errno, so call it straight after the failed call, before anything else can change it.
[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// write() may take only part of the data, so the loop goes on from the first unwritten byte and
// retries when a signal interrupts it.
void WriteAll(int fd, const std::uint8_t* data, std::size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write", path);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

// The state moves one step per byte, so the way a body is cut into chunks does not change its
// bytes.
void BodyBytes::Next(std::uint8_t* chunk, std::size_t size) {
    if (m_fill == BodyFill::Hole) {
        std::memset(chunk, 0, size);
        return;
    }
    for (std::size_t i = 0; i < size; ++i) {
        // splitmix64 steps, one byte each, kept simple: the fill mode is for
        // full-size trees, where the disk is slower than this loop.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        const auto byte = static_cast<std::uint8_t>(z >> 56);
        // 0xFF starts a marker in JPEG data, so it is replaced to keep the body free of false
        // markers.
        chunk[i] = byte == 0xFF ? 0xFE : byte;
    }
}

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = MakeCrcTable();
    // Inverting on entry and exit lets a result be passed back in as crc to continue; start with
    // 0.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t BodyCrc32(std::uint32_t crc, std::uint64_t size, BodyFill fill, std::uint64_t seed) {
    BodyBytes body(fill, seed);
    std::vector<std::uint8_t> chunk(kChunk);
    while (size > 0) {
        // A body of 150000 bytes is handled as 65536, 65536 and 18928.
        const std::size_t n = size < kChunk ? static_cast<std::size_t>(size) : kChunk;
        body.Next(chunk.data(), n);
        crc = Crc32(crc, chunk.data(), n);
        size -= n;
    }
    return crc;
}

void WriteFileImage(const std::string& path, const FileImage& image, BodyFill fill,
                    std::uint64_t bodySeed, std::int64_t writeTime) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot create", path);
    WriteAll(fd, image.head.data(), image.head.size(), path);
    if (fill == BodyFill::Hole) {
        // Moves past the body without writing; the tail written afterwards turns the gap into a
        // hole.
        if (lseek(fd, static_cast<off_t>(image.bodySize), SEEK_CUR) < 0)
            Fail("cannot seek in", path);
    } else {
        BodyBytes body(fill, bodySeed);
        std::vector<std::uint8_t> chunk(kChunk);
        for (std::uint64_t left = image.bodySize; left > 0;) {
            const std::size_t n = left < kChunk ? static_cast<std::size_t>(left) : kChunk;
            body.Next(chunk.data(), n);
            WriteAll(fd, chunk.data(), n, path);
            left -= n;
        }
    }
    WriteAll(fd, image.tail.data(), image.tail.size(), path);
    // Seeking alone does not lengthen a file, so without a tail the size has to be set explicitly.
    if (fill == BodyFill::Hole && image.tail.empty()) {
        const off_t end = static_cast<off_t>(image.head.size() + image.bodySize);
        if (ftruncate(fd, end) != 0) Fail("cannot size", path);
    }
    // Set after the last write, since writing would update the modification time again.
    const struct timespec times[2] = {{writeTime, 0}, {writeTime, 0}};
    if (futimens(fd, times) != 0) Fail("cannot set the time of", path);
    // Checked because some file systems report a failed write only on close.
    if (close(fd) != 0) Fail("cannot close", path);
}

}  // namespace tolvane::bench
