/*
 * Draws the sky as a grid of triangles that the vertex shader builds from vertex numbers, with no
 * vertex buffer. init must succeed before draw, which hands the view's axes, the Environment's
 * colours and the sun to the program. The grid lies at depth 1, so it has to follow the solid
 * things to be hidden by them.
 */
#include "platform/desktop/Sky.h"

#include <cmath>

#include "platform/desktop/Shaders.h"

namespace platform::desktop {

namespace {
// cells of the sky's grid across the screen, about 40 pixels each at 1280x720
constexpr int kCellsX = 32, kCellsY = 18;
}  // namespace

SkyRenderer::~SkyRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyRenderer::init(std::string& error) {
    if (!program_.build("sky", shaders::kSkyVS, shaders::kSkyFS, error)) return false;
    // Stays empty, but a core profile refuses to draw without a vertex array bound.
    glGenVertexArrays(1, &vao_);
    return true;
}

void SkyRenderer::draw(const Environment& env, const Vec3& sun, const Quat& rotation, float fovY, float aspect) {
    const float tanY = std::tan(fovY * 0.5f * 3.14159265f / 180.0f);
    const Vec3 right = rotation * Vec3::right(), up = rotation * Vec3::up(), fwd = rotation * Vec3::forward();
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The cleared depth is 1 as well, so GL_LESS would reject the whole sky.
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
    // the sun's disc is looked for only when it can be on the screen: its direction inside the
    // view's corners, a little wider
    const Vec3 toSun{-sun.x, -sun.y, -sun.z};
    const float f = Vec3::dot(toSun, fwd);
    const float rx = std::fabs(Vec3::dot(toSun, right)), ry = std::fabs(Vec3::dot(toSun, up));
    // Multiplying by f avoids a division, and f > 0 rules out a sun behind the viewer. At 60
    // degrees tanY is 0.577, so the sun counts up to a ratio of 0.627.
    const bool sunInView = f > 0 && rx <= (tanY * aspect + 0.05f) * f && ry <= (tanY + 0.05f) * f;
    glUniform1i(program_.uniform("uSunInView"), sunInView ? 1 : 0);
    glUniform2i(program_.uniform("uCells"), kCellsX, kCellsY);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, kCellsX * kCellsY * 6);
    // Depth state is put back for later draws; blending and culling stay off.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace platform::desktop
