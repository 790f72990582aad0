/*
 * Binds each of the seven mesh settings to a field name in the type description, so code that
 * works from descriptions can reach them without knowing the class.
 */
#include "platform/nav/NavMeshSettings.h"

namespace platform {

void NavMeshSettings::describe(TypeBuilder<NavMeshSettings>& d) {
    d.engine()
        .field("cellSize", &NavMeshSettings::cellSize)
        .field("cellHeight", &NavMeshSettings::cellHeight)
        .field("agentHeight", &NavMeshSettings::agentHeight)
        .field("agentRadius", &NavMeshSettings::agentRadius)
        .field("agentMaxClimb", &NavMeshSettings::agentMaxClimb)
        .field("agentMaxSlope", &NavMeshSettings::agentMaxSlope)
        .field("tileSize", &NavMeshSettings::tileSize);
}

}  // namespace platform
