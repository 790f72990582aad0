// Cameras, and the follow camera rig that keeps a camera behind a target.
#pragma once

#include "platform/core/Describe.h"

namespace platform {

/// A view of the scene. Of the active and enabled cameras, the one with the highest `depth` draws.
class Camera : public Component {
public:
    float fieldOfView = 60;  ///< vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1500;
    int32_t depth = 0;
    Color background{0.55f, 0.7f, 0.85f, 1};

    /// The camera that draws: highest depth among the active, enabled ones (the first on a tie).
    static Camera* current(World& w);
    /// Where a world point falls in this camera's view on the world's screen: x and y as shares
    /// of the screen (0..1 on it, y down), z its distance ahead of the camera. A point level with
    /// or behind the camera (z <= 0) lands far off the screen, on the side where it lies.
    Vec3 viewportPoint(const Vec3& point) const;
    static void describe(TypeBuilder<Camera>& d);
};

/// Keeps its object `distance` behind and `height` above its target, looking at it, easing in at
/// `smoothing` per second. With no target it stays where it is.
class FollowCamera : public Component {
public:
    Ref<SceneObject> target;
    float distance = 6;
    float height = 2;
    float smoothing = 6;

    void setTarget(Ref<SceneObject> t);
    void onLateFrame() override;
    static void describe(TypeBuilder<FollowCamera>& d);
};

}  // namespace platform
