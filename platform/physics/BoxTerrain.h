// Contacts of boxes against terrains (heightfields), inside the physics module only.
#pragma once

class btCollisionDispatcher;

namespace platform::physics_internal {

/// Has `dispatcher` test boxes against terrains with the box-on-ground algorithm: triangles out of
/// reach skipped, face-on contacts from the corners, edge-on ones from the general exact test.
/// The algorithm's factories are static, so any number of dispatchers may share them.
void useBoxTerrainContacts(btCollisionDispatcher& dispatcher);

/// Turns the shortcuts off (every triangle to the exact test, as the general path does) or back
/// on; for tests that compare the two.
void setBoxTerrainShortcuts(bool on);

/// Since the process started: triangles looked at, triangles given to the exact test, and
/// triangles whose contacts came from the box's and the triangle's corners.
struct BoxTerrainCounts {
    unsigned long long triangles = 0;
    unsigned long long exact = 0;
    unsigned long long direct = 0;
};
BoxTerrainCounts boxTerrainCounts();

}  // namespace platform::physics_internal
