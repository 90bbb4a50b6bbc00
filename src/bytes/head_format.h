#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "bytes/byte_view.h"

namespace tolvane {

// Bytes that every file of a format holds at an offset of its head.
struct HeadMark {
    std::uint64_t at = 0;
    std::string_view bytes;  // none: every head has the mark
};

inline bool HasMark(ByteView head, const HeadMark& mark) {
    return head.From(mark.at).StartsWith(mark.bytes);
}

// A format a file's first bytes tell, and what reads a file of it: the
// head has both marks, and passes the test where the format has one (where
// no fixed bytes tell it apart).
template <typename Read>
struct HeadFormat {
    HeadMark mark;
    HeadMark also{};
    bool (*test)(ByteView head) = nullptr;
    Read read;
};

// What reads a file with this head: the reader of the first of formats the
// head tells; null when it tells none.
template <typename Read>
const Read* ReaderOf(ByteView head, std::span<const HeadFormat<Read>> formats) {
    for (const HeadFormat<Read>& format : formats) {
        if (HasMark(head, format.mark) && HasMark(head, format.also) &&
            (!format.test || format.test(head)))
            return &format.read;
    }
    return nullptr;
}

}  // namespace tolvane
