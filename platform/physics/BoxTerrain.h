// Contacts of boxes against terrains (heightfields), inside the physics module only.
#pragma once

class btCollisionDispatcher;

namespace platform::physics_internal {

/// Has `dispatcher` test boxes against terrains with the box-on-ground algorithm: the same
/// per-triangle contacts as the general convex-against-mesh test, less the triangles a
/// separating axis shows the box cannot touch. The algorithm's factories are static, so any
/// number of dispatchers may share them.
void useBoxTerrainContacts(btCollisionDispatcher& dispatcher);

/// Turns the separating-axis sieve off (every triangle to the exact test, as the general path
/// does) or back on; for tests that compare the two.
void setBoxTerrainSieve(bool on);

/// Triangles looked at and triangles given to the exact test since the process started; for
/// benchmarks and tests that check the culling does its work.
struct BoxTerrainCounts {
    unsigned long long triangles = 0;
    unsigned long long tested = 0;
};
BoxTerrainCounts boxTerrainCounts();

}  // namespace platform::physics_internal
