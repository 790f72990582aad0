// The engine's 64-bit hash of words fed in order: keys and digests of geometry, checksums of
// baked files. Values are stored in file names and files, so a change here is a change of format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::hash {

inline constexpr uint64_t kSeed = 0x9e3779b97f4a7c15ull;

/// `h` with the word `w` folded in.
inline uint64_t word(uint64_t h, uint64_t w) {
    w *= 0x87c37b91114253d5ull;
    w = (w << 31) | (w >> 33);
    w *= 0x4cf5ad432745937full;
    h ^= w;
    h = (h << 27) | (h >> 37);
    return h * 5 + 0x52dce729;
}

/// `h` with `n` bytes folded in, eight at a time (the tail zero-padded), then their count.
inline uint64_t bytes(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, b + i, 8);
        h = word(h, w);
    }
    if (i < n) {
        uint64_t tail = 0;
        std::memcpy(&tail, b + i, n - i);
        h = word(h, tail);
    }
    return word(h, n);
}

/// The finished value: every input bit spread over all 64.
inline uint64_t finish(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

}  // namespace platform::hash
