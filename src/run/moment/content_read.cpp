/*
 * Opens a file for reading and sorts the outcome into read: opened, interrupted or unreadable.
 */
#include "run/moment/content_read.h"

#include <cerrno>

namespace tolvane {

FileForReading OpenContent(const std::string& path, ContentRead* read) {
    FileForReading file = OpenForReading(path, read != nullptr ? read->folder : nullptr);
    if (read == nullptr) return file;
    if (file.fd.IsOpen()) {
        read->opened = file.identity;
        return file;
    }
    // An open broken off by a signal says nothing about the file, so unreadable and error stay as
    // they were.
    if (file.error == EINTR) {
        read->interrupted = true;
    } else {
        read->unreadable = true;
        read->error =
            file.notRegular ? Error::Of(Error::Kind::NotRegularFile) : Error::System(file.error);
    }
    return file;
}

}  // namespace tolvane
