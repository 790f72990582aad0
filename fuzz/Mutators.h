// Mutations that keep a JSON file readable enough to reach the loader's checks: libFuzzer's byte
// mutations mostly break the syntax, so half of the time a structured one is made instead (a
// value of another type, a number out of range, a key doubled or removed, deep nesting).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/JsonText.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzzing {

class Dice {
public:
    explicit Dice(unsigned seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    size_t below(size_t n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return n ? static_cast<size_t>(state_ % n) : 0;
    }

private:
    uint64_t state_;
};

/// One structured mutation of JSON text; false when the text offers nothing to work on.
inline bool mutateJsonText(std::string& text, Dice& dice) {
    namespace jt = testing_support::json_text;
    const jt::Sites sites = jt::sites(text);
    static const char* kValues[] = {"\"text\"",
                                    "12345",
                                    "-1",
                                    "true",
                                    "null",
                                    "[]",
                                    "{}",
                                    "[1, 2]",
                                    "1e39",
                                    "-1e300",
                                    "2147483648",
                                    "18446744073709551615",
                                    "0.5",
                                    "\"\"",
                                    "{\"template\": \"Deer\"}",
                                    "{\"setting\": \"ads.bannerIds\"}",
                                    "{\"path\": \"Canvas\", \"component\": \"Text\"}"};
    switch (dice.below(5)) {
        case 0:
            if (sites.numbers.empty()) return false;
            text = jt::replaced(text, sites.numbers[dice.below(sites.numbers.size())], kValues[8 + dice.below(5)]);
            return true;
        case 1: {
            if (sites.pairs.empty()) return false;
            const auto& p = sites.pairs[dice.below(sites.pairs.size())];
            text = jt::replaced(text, p.value, kValues[dice.below(sizeof kValues / sizeof *kValues)]);
            return true;
        }
        case 2: {
            if (sites.pairs.empty()) return false;
            const auto& p = sites.pairs[dice.below(sites.pairs.size())];
            text.insert(p.key.begin, text.substr(p.key.begin, p.value.end - p.key.begin) + ", ");
            return true;
        }
        case 3:
            if (sites.pairs.empty()) return false;
            text = jt::withoutPair(text, sites.pairs[dice.below(sites.pairs.size())]);
            return true;
        default: {
            if (sites.pairs.empty()) return false;
            const auto& p = sites.pairs[dice.below(sites.pairs.size())];
            const size_t depth = 1 + dice.below(20000);
            const bool objects = dice.below(2) == 1;
            std::string open, close;
            for (size_t i = 0; i < depth; ++i) open += objects ? "{\"x\":" : "[";
            close.assign(depth, objects ? '}' : ']');
            text.insert(p.value.end, close);
            text.insert(p.value.begin, open);
            return true;
        }
    }
}

/// The custom mutator's body for a JSON input that follows `prefix` bytes left alone.
inline size_t mutateJsonInput(uint8_t* data, size_t size, size_t maxSize, unsigned seed, size_t prefix) {
    Dice dice(seed);
    if (dice.below(2) == 0 || prefix > size) return LLVMFuzzerMutate(data, size, maxSize);
    std::string text(reinterpret_cast<const char*>(data) + prefix, size - prefix);
    if (!mutateJsonText(text, dice) || prefix + text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data + prefix, text.data(), text.size());
    return prefix + text.size();
}

}  // namespace fuzzing
