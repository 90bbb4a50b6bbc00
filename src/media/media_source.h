#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tolvane {

// Random access to the bytes of one file.
class MediaSource {
public:
    virtual ~MediaSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Up to length bytes from offset into buffer; the count read, or -1.
    virtual long long ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) = 0;
};

// An open file read with positioned reads; the descriptor stays the caller's.
// A read broken off by a signal is not retried: it fails, and the source
// remembers it.
class FileSource : public MediaSource {
public:
    FileSource(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
    std::uint64_t Size() const override { return m_size; }
    long long ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) override;
    bool Interrupted() const { return m_interrupted; }

private:
    int m_fd;
    std::uint64_t m_size;
    bool m_interrupted = false;
};

// Bytes in memory, read as a file.
class MemorySource : public MediaSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint64_t Size() const override { return m_size; }
    long long ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) override;

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// Reads from a source while counting the bytes, and refuses any read that
// would take the count past the budget.
class BoundedReader {
public:
    BoundedReader(MediaSource& source, std::uint64_t budget) : m_source(source), m_budget(budget) {}

    std::uint64_t FileSize() const { return m_source.Size(); }
    std::uint64_t BytesRead() const { return m_read; }

    // Exactly length bytes from offset; nothing when they pass the end of
    // the file or the budget, or the read fails.
    std::optional<std::vector<std::uint8_t>> Read(std::uint64_t offset, std::uint64_t length);
    // As Read, but fewer bytes when the file ends sooner (none past its end).
    std::optional<std::vector<std::uint8_t>> ReadUpTo(std::uint64_t offset, std::uint64_t length);

private:
    MediaSource& m_source;
    std::uint64_t m_budget;
    std::uint64_t m_read = 0;
};

}  // namespace tolvane
