// The sky of the 3-D view: a gradient from the horizon to the top with the sun's disc and glow,
// below the horizon the fog's colour, all from the scene's Environment. Drawn after the solid
// things on the far plane, so only the pixels nothing covers are shaded.
#pragma once

#include <string>

#include "platform/core/Environment.h"
#include "platform/desktop/ShaderProgram.h"

namespace platform::desktop {

class SkyRenderer {
public:
    ~SkyRenderer();
    bool init(std::string& error);
    /// Draw for a view turned by `rotation` with a vertical field of view of `fovY` degrees.
    void draw(const Environment& env, const Vec3& sunDir, const Quat& rotation, float fovY, float aspect);

private:
    ShaderProgram program_;
    GLuint vao_ = 0;
};

}  // namespace platform::desktop
