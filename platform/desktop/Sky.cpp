#include "platform/desktop/Sky.h"

#include <cmath>

#include "platform/desktop/Shaders.h"

namespace platform::desktop {

SkyRenderer::~SkyRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyRenderer::init(std::string& error) {
    if (!program_.build("sky", shaders::kSkyVS, shaders::kSkyFS, error)) return false;
    glGenVertexArrays(1, &vao_);
    return true;
}

void SkyRenderer::draw(const Environment& env, const Vec3& sun, const Quat& rotation, float fovY, float aspect) {
    const float tanY = std::tan(fovY * 0.5f * 3.14159265f / 180.0f);
    const Vec3 right = rotation * Vec3::right(), up = rotation * Vec3::up(), fwd = rotation * Vec3::forward();
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    program_.use();
    glUniform3f(program_.uniform("uRight"), right.x, right.y, right.z);
    glUniform3f(program_.uniform("uUp"), up.x, up.y, up.z);
    glUniform3f(program_.uniform("uForward"), fwd.x, fwd.y, fwd.z);
    glUniform2f(program_.uniform("uTan"), tanY * aspect, tanY);
    glUniform3f(program_.uniform("uTop"), env.skyTop.r, env.skyTop.g, env.skyTop.b);
    glUniform3f(program_.uniform("uHorizon"), env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b);
    glUniform3f(program_.uniform("uFogColor"), env.fogColor.r, env.fogColor.g, env.fogColor.b);
    glUniform3f(program_.uniform("uSunDir"), sun.x, sun.y, sun.z);
    glUniform3f(program_.uniform("uSunColor"), env.sunColor.r, env.sunColor.g, env.sunColor.b);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace platform::desktop
