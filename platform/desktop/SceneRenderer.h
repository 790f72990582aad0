// The 3-D view: every active object with an enabled Renderer, drawn from the camera in force
// with one sun, ambient light, distance fog and a sky gradient taken from the scene's
// Environment. Primitives are built once and drawn instanced (one draw per kind of shape and
// frame); a terrain's ground is built once from its collider's heightfield; models of the
// content are drawn part by part, moved by their state machines (see ModelPose.h); a model's
// renderer with a colour other than the default grey dresses the model's ungrouped parts (its
// body) in that colour, so one model serves figures told apart by their clothes.
#pragma once

#include <memory>
#include <string>

#include "platform/core/World.h"

namespace platform::desktop {

/// Where the view is drawn from.
struct View {
    Vec3 eye{0, 2, -10};
    Quat rotation = Quat::identity();
    float fieldOfView = 60;  ///< vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1500;
    bool hasCamera = false;
    bool scoped = false;     ///< looking through the rifle's scope

    /// The camera in force (Camera::current), at its object's world pose; through the scope
    /// (the shooting kit's zoomed flag) with the rifle's zoomed field of view.
    static View of(World& world);
};

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    long triangles = 0;
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Compile the shaders and build the primitives; needs the window's OpenGL context.
    bool init(std::string& error);
    /// Draw the world into the current framebuffer of `width` x `height` pixels. `dt` (game
    /// seconds) moves the models' motion.
    void draw(World& world, const View& view, int width, int height, float dt);
    const RenderStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::desktop
