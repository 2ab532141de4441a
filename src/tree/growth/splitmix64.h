#pragma once

#include <cstdint>

// The SplitMix64 generator: the state starts at seed + γ and γ is added before each mix, so the first
// draw of seed 0 is 0x6E789E6AA1B965F4. All arithmetic wraps.
class SplitMix64 {
public:
    static constexpr std::uint64_t gamma = 0x9E3779B97F4A7C15ULL;

    explicit SplitMix64(std::uint64_t seed)
        : m_state(seed + gamma) {}

    static constexpr std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    std::uint64_t next() {
        m_state += gamma;
        return mix(m_state);
    }

    // The top 24 bits of a draw in [0, 1).
    float unit() { return static_cast<float>(next() >> 40) * 5.9604645e-8f; }

private:
    std::uint64_t m_state;
};
