#pragma once

#include <cstdint>
#include <optional>

namespace tolvane {

// How a run names its files; the numbers are the ones the user picks.
enum class NamingMode : std::uint8_t {
    ShotTime = 1,          // 20230815_143005001.jpg
    PrefixShotTime = 2,    // IMG_20230815_143005001.jpg
    PrefixNumber = 3,      // IMG_07.jpg
    PrefixDateNumber = 4,  // IMG_20230815_07.jpg
};

// The mode of its number, 1 to 4; nothing for any other number.
constexpr std::optional<NamingMode> NamingModeOf(int number) {
    if (number < 1 || number > 4) return std::nullopt;
    return static_cast<NamingMode>(number);
}

// The number the user picks the mode by.
constexpr int NumberOf(NamingMode mode) { return static_cast<int>(mode); }

// Modes 3 and 4 number the files with the run's sequence; 1 and 2 with a
// counter after the shot moment.
constexpr bool IsNumbered(NamingMode mode) {
    return mode == NamingMode::PrefixNumber || mode == NamingMode::PrefixDateNumber;
}

}  // namespace tolvane
