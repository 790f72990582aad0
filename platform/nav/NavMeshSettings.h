// A scene's own navigation mesh settings.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/nav/Navigation.h"

namespace platform {

/// A scene's own mesh settings (coarser cells for a wide outdoor ground, say): the first active
/// one in the world is used in place of the service's `settings` whenever the mesh is built.
class NavMeshSettings : public Component {
public:
    float cellSize = Navigation::Settings{}.cellSize;
    float cellHeight = Navigation::Settings{}.cellHeight;
    float agentHeight = Navigation::Settings{}.agentHeight;
    float agentRadius = Navigation::Settings{}.agentRadius;
    float agentMaxClimb = Navigation::Settings{}.agentMaxClimb;
    float agentMaxSlope = Navigation::Settings{}.agentMaxSlope;
    int32_t tileSize = Navigation::Settings{}.tileSize;
    Navigation::Settings settings() const {
        return {cellSize, cellHeight, agentHeight, agentRadius, agentMaxClimb, agentMaxSlope, tileSize};
    }
    static void describe(TypeBuilder<NavMeshSettings>& d);
};

}  // namespace platform
