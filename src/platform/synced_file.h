#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

// A new file that is only ever appended to, whose content can be forced to
// the disk. Failures leave errno in Error().
class SyncedFile {
public:
    SyncedFile() = default;
    SyncedFile(const SyncedFile&) = delete;
    SyncedFile& operator=(const SyncedFile&) = delete;
    ~SyncedFile();

    // Creates the file (never opening an existing one) and forces its name
    // into the folder on disk. false with EEXIST when the name is taken.
    // The file is locked while it is open (see BeingWritten).
    bool Create(const std::string& path);
    // Opens a file made so before, to append to it after its first keep
    // bytes (what follows them goes), and locks it as Create does. false
    // with EWOULDBLOCK when another process has it open so.
    bool Reopen(const std::string& path, std::uint64_t keep);
    // Appends the whole text with one write; the text is in the kernel's
    // hands, and survives the process, once this returns true.
    bool Append(std::string_view text);
    // Forces what was appended to the disk.
    bool Sync();
    bool IsOpen() const { return m_fd >= 0; }
    int Error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

// Whether a process has the file open as a SyncedFile now: a process that
// died, however, holds it no longer.
bool BeingWritten(const std::string& path);

}  // namespace tolvane
