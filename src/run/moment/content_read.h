#pragma once

#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/file_for_reading.h"

namespace tolvane {

// How reading a file's content for its shot moment went.
struct ContentRead {
    // In: the folder its reader keeps open, if any (see ReadingFolder).
    ReadingFolder* folder = nullptr;
    // The file could not be opened for reading, or is not a regular file:
    // its moment is then its last-write time.
    bool unreadable = false;
    Error error;  // why it could not be read
    // A signal broke the reading off: the moment is unknown, and the run
    // takes it for the stop it asks.
    bool interrupted = false;
    // The identity of the file opened, as it was then: a file whose content
    // gives no moment needs no second look at its last-write time, nor its
    // acts at its status.
    std::optional<FileIdentity> opened{};
};

// Opens path through OpenForReading (from read's folder) and notes in read
// why it cannot be read, or the identity of the file opened.
FileForReading OpenContent(const std::string& path, ContentRead* read);

}  // namespace tolvane
