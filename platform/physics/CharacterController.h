#pragma once

#include <cstdint>

#include "platform/physics/Collider.h"

namespace platform {

/// Moves with collision and sliding; does not get pushed by the simulation. Its shape is a
/// capsule standing on the object's origin plus `center`. It stays `skinWidth` clear of what it
/// touches: standing, its origin is a skin above the ground.
class CharacterController : public Collider {
public:
    float radius = 0.4f;
    float height = 1.8f;
    float stepOffset = 0.3f;
    float slopeLimit = 45;  ///< degrees
    float skinWidth = 0.02f;

    enum Flags : uint32_t { kNone = 0, kSides = 1, kAbove = 2, kBelow = 4 };
    /// Move by `motion` (world units), sliding along what it meets. Returns what it touched.
    uint32_t move(const Vec3& motion);
    /// Touched the ground during the last move.
    bool isGrounded() const { return grounded_; }
    static void describe(TypeBuilder<CharacterController>& d);

private:
    bool grounded_ = false;
};

}  // namespace platform
