// Game and real time of one world. Game time advances by the scaled step, real time by the real step.
#pragma once

#include <cstdint>

namespace platform {

struct Clock {
    double time = 0;              ///< game time at the start of this frame, seconds
    double realTime = 0;          ///< real time since the world started, seconds
    float deltaTime = 0;          ///< scaled step of this frame
    float unscaledDeltaTime = 0;  ///< real step of this frame
    float timeScale = 1;          ///< set by the game; takes effect from the next frame
    uint64_t frame = 0;           ///< number of the frame being run (0 before the first)

    void advance(float realStep) {
        ++frame;
        unscaledDeltaTime = realStep;
        deltaTime = realStep * timeScale;
        time += deltaTime;
        realTime += realStep;
    }
};

}  // namespace platform
