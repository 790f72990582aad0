// The colliders' base with the plain shapes (a box, a sphere, a capsule: fields only), the
// collision layers, and the bounds a shape reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace platform {

struct Bounds {
    Vec3 min, max;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return size() * 0.5f; }
    bool contains(const Vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
};

/// Collision layers, by index 0 to 31. Ray casts hit the layers of their mask.
namespace layers {
inline constexpr int kDefault = 0;
inline constexpr int kTransparentFX = 1;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kWater = 4;
inline constexpr int kUI = 5;
inline constexpr int kAnimal = 8;
inline constexpr int kPlayer = 9;
inline constexpr int kVehicle = 10;
}  // namespace layers
/// Every layer but "Ignore Raycast".
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << layers::kIgnoreRaycast);
/// Index of a layer name ("Default", "Ignore Raycast", "Water", "Animal", ...), or -1.
int layerFromName(std::string_view name);
std::string layerName(int layer);

class Rigidbody;
class Physics;

/// Base of the shapes. A collider on an object without a rigid body (on it or an ancestor) is
/// static, or kinematic when its object moves: it follows its transform at every step.
class Collider : public Component {
public:
    bool isTrigger = false;
    int32_t layer = layers::kDefault;
    Vec3 center{0, 0, 0};  ///< offset from the object's origin, in its local space
    /// Geometry for the navigation mesh: "" none, "Walkable", or "Not Walkable" (an obstacle).
    std::string navArea;

    ~Collider() override;
    /// World-space axis-aligned box around the shape.
    Bounds bounds() const;
    /// The rigid body this collider moves with (on its object or an ancestor), or null.
    Rigidbody* attachedRigidbody() const;

    void onEnabled() override;
    void onDisabled() override;
    static void describe(TypeBuilder<Collider>& d);

    struct Handle;  // the Bullet side, owned by Physics
    Handle* handle() const { return handle_; }

protected:
    friend class Physics;
    Handle* handle_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    static void describe(TypeBuilder<BoxCollider>& d);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    static void describe(TypeBuilder<SphereCollider>& d);
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;    ///< end to end, the caps included
    int32_t direction = 1;  ///< axis: 0 x, 1 y, 2 z
    static void describe(TypeBuilder<CapsuleCollider>& d);
};

}  // namespace platform
