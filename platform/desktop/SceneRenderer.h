// The 3-D view, a small forward renderer: every active object with an enabled Renderer, drawn
// from the camera in force. Models of the content (glTF) are skinned on the GPU and animated by
// their state machines (ModelAnimator), static ones instanced; primitives and meshes of parts
// are the fallback, instanced by shape. One sun with a cascaded shadow map fitted to the view,
// hemispheric ambient light, distance fog and the sky from the scene's Environment, in linear
// light written out as sRGB, multisampled. Terrains are shaded by height and slope in layers
// (Terrain.h), grass and bushes scattered over them (Vegetation.h), water moves. The quality
// (RenderQuality.h) decides shadows, vegetation, resolution and samples.
#pragma once

#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/desktop/RenderQuality.h"

namespace platform::desktop {

/// Where the view is drawn from.
struct View {
    Vec3 eye{0, 2, -10};
    Quat rotation = Quat::identity();
    float fieldOfView = 60;  ///< vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1500;
    bool hasCamera = false;
    bool scoped = false;  ///< looking through the rifle's scope

    /// The camera in force (Camera::current), at its object's world pose; through the scope
    /// (the shooting kit's zoomed flag) with the rifle's zoomed field of view.
    static View of(World& world);
};

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    long triangles = 0;
    int models = 0;     ///< objects drawn as models this frame
    int fallbacks = 0;  ///< objects with a model drawn as their primitive (the model failed)
    int plants = 0;     ///< grass tufts and bushes drawn
    int shadowCascades = 0;
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Compile the shaders and build the primitives; needs the window's OpenGL context.
    bool init(std::string& error, const RenderQuality& quality = {});
    void setQuality(const RenderQuality& quality);
    const RenderQuality& quality() const;
    /// Draw the world into the window's framebuffer of `width` x `height` pixels. `dt` (game
    /// seconds) moves the models' motion. Leaves the window's framebuffer bound.
    void draw(World& world, const View& view, int width, int height, float dt);
    const RenderStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::desktop
