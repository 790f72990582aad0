// The world's one seeded random source (PCG32), with the ranges the game uses. The arithmetic is
// our own, so a seed gives the same numbers with every compiler and library.
#pragma once

#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed) {
        state_ = 0;
        next();
        state_ += seed;
        next();
    }
    uint32_t next() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + kInc;
        uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    /// Integer in [minInclusive, maxExclusive); `minInclusive` when the range is empty.
    int32_t range(int32_t minInclusive, int32_t maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        return static_cast<int32_t>(minInclusive + static_cast<int64_t>((static_cast<uint64_t>(next()) * span) >> 32));
    }
    /// Float in [a, b], both ends included.
    float range(float a, float b) { return a + (b - a) * value(); }
    /// Float in [0, 1], both ends included.
    float value() { return static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1); }

private:
    static constexpr uint64_t kInc = 1442695040888963407ULL;
    uint64_t state_ = 0;
};

}  // namespace platform
