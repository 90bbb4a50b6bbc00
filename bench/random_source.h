#pragma once

#include <cstdint>

namespace tolvane::bench {

// A small deterministic generator (splitmix64): the same seed gives the same
// sequence on every machine and with every standard library.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A whole number from low to high, both included.
    std::uint64_t Between(std::uint64_t low, std::uint64_t high) {
        return low + Next() % (high - low + 1);
    }

    // True with the given chance in percent.
    bool Percent(unsigned chance) { return Next() % 100 < chance; }

    // An independent generator for one part of the tree, so that a change in
    // how one part draws numbers leaves the others as they were.
    RandomSource Fork() { return RandomSource(Next()); }

private:
    std::uint64_t m_state;
};

}  // namespace tolvane::bench
