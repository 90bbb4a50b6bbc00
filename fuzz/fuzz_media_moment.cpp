// Feeds arbitrary bytes to the video container reader as a file's content.
// It must stay within its read budget, give the same answer when asked
// twice, and give only a moment a file can be named by.

#include <cstdint>
#include <cstdlib>
#include <variant>

#include "bytes/byte_source.h"
#include "media/media_moment.h"
#include "support/counting_source.h"

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A real date and time from 1970 to 9999.
bool IsNameable(const tolvane::WallClock& clock) {
    return clock.year >= 1970 && clock.year <= 9999 && clock.month >= 1 && clock.month <= 12 &&
           clock.day >= 1 && clock.day <= DaysInMonth(clock.year, clock.month) && clock.hour >= 0 &&
           clock.hour <= 23 && clock.minute >= 0 && clock.minute <= 59 && clock.second >= 0 &&
           clock.second <= 59;
}

// After 1970-01-01 00:00:00 UTC, not after 9999-12-31 23:59:59 UTC.
bool IsNameable(const tolvane::UtcSeconds& instant) {
    return instant.seconds > 0 && instant.seconds <= 253402300799;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvane::MemorySource memory(data, size);
    tolvane::test::CountingSource source(memory);
    const auto moment = tolvane::ReadMediaMoment(source);
    if (source.Bytes() > tolvane::kMediaReadBudget) std::abort();
    tolvane::MemorySource again(data, size);
    if (tolvane::ReadMediaMoment(again) != moment) std::abort();
    if (moment && !std::visit([](const auto& value) { return IsNameable(value); }, *moment))
        std::abort();
    return 0;
}
