#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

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
        EmptyJournal,    // a journal that holds nothing: its run ended before its first line
        BadSettings,     // a naming mode or a prefix no run can use
        Interrupted,     // a signal broke off a read: what it sought is unknown
        Malformed,       // the bytes read do not hold what was sought, or not soundly
    };

    Kind kind = Kind::None;
    int number = 0;

    static constexpr Error System(int number) { return {Kind::System, number}; }
    static constexpr Error Of(Kind kind) { return {kind, 0}; }
    // Why a read of a file's bytes failed, by its errno: a signal that broke
    // it off is Interrupted, anything else the system's error.
    static constexpr Error OfRead(int number) {
        return number == EINTR ? Of(Kind::Interrupted) : System(number);
    }

    explicit operator bool() const { return kind != Kind::None; }
    bool operator==(const Error&) const = default;
};

// A value, or why there is none.
template <typename T>
struct OrError {
    std::optional<T> value;
    Error error;

    static OrError Of(T found) { return {std::move(found), {}}; }
    static OrError Failed(Error why) { return {std::nullopt, why}; }
    explicit operator bool() const { return value.has_value(); }
};

// What a reader of a file's bytes answers: what it found, unless a signal
// broke off one of its reads (what the rest held is unknown); when it found
// nothing, why: the failed read's error (failedRead, an errno, 0 for none),
// else Malformed, the bytes did not hold it.
template <typename T>
OrError<T> ReadAnswer(std::optional<T> found, int failedRead) {
    const Error failure = failedRead != 0 ? Error::OfRead(failedRead) : Error{};
    if (failure.kind == Error::Kind::Interrupted || (!found && failure))
        return OrError<T>::Failed(failure);
    if (!found) return OrError<T>::Failed(Error::Of(Error::Kind::Malformed));
    return OrError<T>::Of(std::move(*found));
}

// The system's text of an errno value.
std::string ErrorText(int error);
// The system's text of an error, or a short one of the engine's own reasons.
std::string ErrorText(const Error& error);

}  // namespace tolvane
