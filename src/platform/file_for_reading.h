#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_identity.h"
#include "platform/unique_fd.h"

namespace tolvane {

// A file opened to read its content.
struct FileForReading {
    UniqueFd fd;              // open only when the file can be read
    FileIdentity identity;    // what was opened, as it was then (size, last-write time...)
    int error = 0;            // errno when it could not be opened
    bool notRegular = false;  // it is a FIFO, a device, a socket or a folder: never read
};

// The folder of the file a reader opened last, kept open so that the next
// file it opens in that folder is looked up there by its name, and the system
// does not walk the whole path again. A run reads its files folder by folder,
// so each reader (a thread of the look-ahead) keeps one of these. A folder
// that cannot be opened is not kept: its files are opened by their paths.
class ReadingFolder {
public:
    // The descriptor of folder (O_PATH: searching it is all it is for), or
    // -1 when it cannot be opened.
    int Of(std::string_view folder);

private:
    std::string m_path;
    UniqueFd m_fd;
};

// Opens path to read its content, for every reader of a file's head: never
// through a link at its end, never waiting (a FIFO without a writer does not
// hold the run), and only a regular file, so that a FIFO or a device put in
// a file's place is never read. The path may be of any length (see Locate).
// With folder, a file in the folder it keeps is looked up from there.
FileForReading OpenForReading(const std::string& path, ReadingFolder* folder = nullptr);

}  // namespace tolvane
