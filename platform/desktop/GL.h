// OpenGL 3.3 core, as Mesa's libGL exports it. Included only by the desktop's drawing code.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

#include <cstddef>
#include <cstdint>

namespace platform::desktop {

/// A byte offset into the bound buffer, in the pointer GL's vertex and index calls take for it.
inline const void* glOffset(size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes));  // NOLINT(performance-no-int-to-ptr): GL's API
}

}  // namespace platform::desktop
