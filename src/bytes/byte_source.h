#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tolvane {

// Why a read of outside bytes gave nothing.
enum class ByteError { None, Failed, Interrupted };

// What one positioned read gave: the bytes it placed (fewer than asked only
// where the source ends, or its budget does), or why it failed.
struct SourceRead {
    std::size_t count = 0;
    ByteError error = ByteError::None;
    int number = 0;  // the system's errno of a failed read (EINTR when interrupted)
};

// Random access to the bytes of one file, or of anything read as one.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Up to bytes.size() bytes from offset into bytes.
    virtual SourceRead ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) = 0;
    // Up to first.size() bytes from offset into first, then the bytes after
    // them into second, as one read where the source can place bytes in two
    // buffers at once; else as two. The count is of both together.
    virtual SourceRead ReadAtInTwo(std::uint64_t offset, std::span<std::uint8_t> first,
                                   std::span<std::uint8_t> second);
};

// An open file read with positioned reads; the descriptor stays the caller's.
// A read broken off by a signal is not retried: it fails as Interrupted. No
// read asks for bytes past the size the file had when opened, so a read that
// reaches its end costs one call, not a second one that finds nothing.
class FileSource : public ByteSource {
public:
    FileSource(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
    std::uint64_t Size() const override { return m_size; }
    SourceRead ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
    // One scattered read.
    SourceRead ReadAtInTwo(std::uint64_t offset, std::span<std::uint8_t> first,
                           std::span<std::uint8_t> second) override;

private:
    int m_fd;
    std::uint64_t m_size;
};

// Bytes in memory, read as a file.
class MemorySource : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint64_t Size() const override { return m_size; }
    SourceRead ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// Reads from a source while counting the bytes it returns, and gives no byte
// past the budget. Read and ReadUpTo refuse a read that would pass it; as a
// source itself, it reads short there, so a sequential reader (the JPEG
// head's) meets the budget as the end of the file.
class BoundedReader : public ByteSource {
public:
    BoundedReader(ByteSource& source, std::uint64_t budget) : m_source(source), m_budget(budget) {}

    std::uint64_t FileSize() const { return m_source.Size(); }
    std::uint64_t BytesRead() const { return m_read; }
    std::uint64_t BudgetLeft() const { return m_budget - m_read; }
    // The errno of the first read through this reader that failed (EINTR
    // when a signal broke it off); 0 while none did. A reader that found
    // nothing tells by it whether the bytes or the reading were at fault.
    int FailedWith() const { return m_failedWith; }

    // Exactly length bytes from offset; nothing when they pass the end of
    // the file or the budget, or the read fails.
    std::optional<std::vector<std::uint8_t>> Read(std::uint64_t offset, std::uint64_t length);
    // As Read, but fewer bytes when the file ends sooner (none past its end).
    std::optional<std::vector<std::uint8_t>> ReadUpTo(std::uint64_t offset, std::uint64_t length);

    std::uint64_t Size() const override { return m_source.Size(); }
    SourceRead ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
    // As the source's; the second buffer is cut first at the budget.
    SourceRead ReadAtInTwo(std::uint64_t offset, std::span<std::uint8_t> first,
                           std::span<std::uint8_t> second) override;

private:
    SourceRead Counted(SourceRead got);

    ByteSource& m_source;
    std::uint64_t m_budget;
    std::uint64_t m_read = 0;
    int m_failedWith = 0;
};

}  // namespace tolvane
