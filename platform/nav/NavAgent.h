// An object moved over the navigation mesh by the world's crowd.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Describe.h"

namespace platform {

class Navigation;

/// Moves its object over the navigation mesh toward a destination, at `speed`, turning at
/// `angularSpeed`, carrying the object `baseOffset` above the mesh.
class NavAgent : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;  ///< degrees per second
    float stoppingDistance = 0.0f;
    float baseOffset = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool updateRotation = true;
    /// Off: other code moves the object (a straight run, a flight); the agent follows it and
    /// neither moves nor turns it.
    bool updatePosition = true;

    /// Head for `target` (the nearest point of the mesh to it). Setting the same destination
    /// again is cheap. False when the agent is not on the mesh.
    bool setDestination(const Vec3& target);
    const Vec3& destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    Vec3 velocity() const;
    float remainingDistance() const;
    bool isOnNavMesh() const;
    /// Put the agent (and its object) at a point of the mesh.
    bool warp(const Vec3& position);
    bool isStopped = false;

    ~NavAgent() override;
    void onEnabled() override;
    void onDisabled() override;
    static void describe(TypeBuilder<NavAgent>& d);

    int crowdIndex() const { return crowdIndex_; }

private:
    friend class Navigation;
    Navigation* nav_ = nullptr;  ///< set while registered with the world's navigation
    int slot_ = -1;              ///< index of this agent's record in the navigation
    int crowdIndex_ = -1;
    Vec3 destination_{};
    bool hasDestination_ = false;
};

}  // namespace platform
