// The transform of a scene object: local position, rotation and scale, with world values derived
// through the parent chain. It lives inside its object and shares the object's handle anchor.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : object_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *object_; }
    /// The parent's transform, or null for a top-level object.
    Transform* parent() const;
    size_t childCount() const;
    Transform* child(size_t i) const;

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        changed();
    }
    void setLocalRotation(const Quat& q) {
        localRotation_ = q.normalized();
        changed();
    }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        changed();
    }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vec3& degrees) {
        localRotation_ = Quat::euler(degrees);
        changed();
    }

    /// World position, rotation and (approximate, for skewed hierarchies) scale.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& world);
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    /// A point from this transform's local space to world space, and back.
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    /// Turn so the forward axis points at `worldTarget` (pitch included).
    void lookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3::up());
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }

    /// Moves on whenever the world pose may have changed (this transform, an ancestor, or the
    /// parent itself): a system that saw the pose at version N and still finds N can skip
    /// reading it again. Only the change is meaningful, not the number.
    uint32_t poseVersion() const { return poseVersion_; }

private:
    friend class World;  // re-parenting moves the world pose
    friend class SceneObject;
    struct WorldPose {
        Vec3 pos{};
        Quat rot = Quat::identity();
        Vec3 scale{1, 1, 1};
    };
    /// The world pose, folded from the parent's cached one; cached until this transform or an
    /// ancestor changes. A dirty transform's descendants are all dirty too.
    const WorldPose& world() const;
    void changed() {
        if (!dirty_) markSubtreeDirty();
    }
    void markSubtreeDirty();

    SceneObject* object_;
    Vec3 localPosition_{};
    Quat localRotation_ = Quat::identity();
    Vec3 localScale_{1, 1, 1};
    mutable WorldPose world_;
    mutable bool dirty_ = true;
    /// A child may have been read clean since this transform was last marked: only then does
    /// a change here need to visit the children (a herd's animals move every frame while their
    /// body parts are read only when a shot comes near).
    mutable bool cleanBelow_ = false;
    uint32_t poseVersion_ = 0;
};

/// A transform's handle anchor is its object's.
detail::Anchor* anchorOf(const Transform* t);

}  // namespace platform
