// A hint to start loading memory that a loop will reach a few records on. A herd's level walks
// thousands of records spread over more memory than the caches keep from one frame to the
// next; each visit then waits on memory unless its load was started while earlier ones ran.
#pragma once

#include <cstddef>

namespace platform {

/// Start loading the cache line at `p`. A hint only: a null or stale pointer is harmless.
inline void prefetch(const void* p) { __builtin_prefetch(p); }

/// How far ahead a walk over a list of pointers asks for the record itself, and how far ahead
/// for what that record points to (its record has come by then).
constexpr size_t kPrefetchRecord = 8;
constexpr size_t kPrefetchTarget = 4;

}  // namespace platform
