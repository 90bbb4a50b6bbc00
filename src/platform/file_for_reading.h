#pragma once

#include <cstdint>
#include <string>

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

// Opens path to read its content, for every reader of a file's head: never
// through a link at its end, never waiting (a FIFO without a writer does not
// hold the run), and only a regular file, so that a FIFO or a device put in
// a file's place is never read. The path may be of any length (see Locate).
FileForReading OpenForReading(const std::string& path);

}  // namespace tolvane
