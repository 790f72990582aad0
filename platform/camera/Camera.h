// Cameras, and the follow camera rig that keeps a camera behind a target.
#pragma once

#include <vector>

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
    /// Keeps out of the trees: where the line from the target to the camera enters a tree (a
    /// plant's model taller than a person, by its bounds), the camera comes in along that line to
    /// the last clear point, so it never looks out from inside a canopy. The trees are gathered
    /// when the target is set.
    bool clearOfTrees = false;

    void setTarget(Ref<SceneObject> t);
    void onLateFrame() override;
    /// `to`, or the last point clear of the trees on the line from `from` to it.
    Vec3 clearPoint(const Vec3& from, const Vec3& to) const;
    static void describe(TypeBuilder<FollowCamera>& d);

private:
    std::vector<Ref<SceneObject>> trees_;
    bool gathered_ = false;
    void gatherTrees();
};

}  // namespace platform
