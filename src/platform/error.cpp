/*
 * Turns errors into text: system errors through the C library by their number, the engine's own
 * reasons as fixed phrases, and no error as an empty text.
 */
#include "platform/error.h"

#include <cerrno>
#include <cstring>

namespace tolvane {

std::string ErrorText(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text's address and may leave buffer unused, so the returned
    // pointer is what counts.
    return strerror_r(error, buffer, sizeof buffer);
}

std::string ErrorText(const Error& error) {
    switch (error.kind) {
    case Error::Kind::None: return {};
    case Error::Kind::System: return ErrorText(error.number);
    case Error::Kind::NotRegularFile: return "not a regular file";
    case Error::Kind::NoStateFolder: return "neither XDG_STATE_HOME nor HOME is set";
    case Error::Kind::NotAJournal: return "not a journal";
    case Error::Kind::EmptyJournal: return "an empty journal: its run ended before its first act";
    case Error::Kind::BadSettings: return "no run can use this naming mode or prefix";
    case Error::Kind::Interrupted: return ErrorText(EINTR);
    case Error::Kind::Malformed: return "the file's content is damaged";
    }
    return {};
}

}  // namespace tolvane
