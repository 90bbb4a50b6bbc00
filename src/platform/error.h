#pragma once

#include <cstdint>
#include <string>

namespace tolvane {

// Why something failed, as the engine hands it on: the number the system
// gave (errno), or one of the few reasons the system has no number for.
// The engine never turns it into text; the front ends do.
struct Error {
    enum class Kind : std::uint8_t {
        None,            // nothing failed
        System,          // number holds the errno
        NotRegularFile,  // a FIFO, a device, a socket or a folder stands where a file was read
        NoStateFolder,   // neither XDG_STATE_HOME nor HOME is set
        NotAJournal,     // the file given as a journal is none
        BadSettings,     // a naming mode or a prefix no run can use
    };

    Kind kind = Kind::None;
    int number = 0;

    static constexpr Error System(int number) { return {Kind::System, number}; }
    static constexpr Error Of(Kind kind) { return {kind, 0}; }

    explicit operator bool() const { return kind != Kind::None; }
    bool operator==(const Error&) const = default;
};

// The system's text of an errno value.
std::string ErrorText(int error);
// The system's text of an error, or a short one of the engine's own reasons.
std::string ErrorText(const Error& error);

}  // namespace tolvane
