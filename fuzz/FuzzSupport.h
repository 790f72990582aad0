// What the fuzz targets share: the shipped content held in memory, so that each input can replace
// one of its files, and a hard stop for an input the game answers with silence.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "tests/support/ShippedFiles.h"

namespace fuzzing {

using testing_support::shippedFiles;

/// A broken promise of the game (a bad input answered with no message): stop here, so the
/// fuzzer keeps the input.
[[noreturn]] inline void fault(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace fuzzing
