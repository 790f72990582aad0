// The look of the open air around a scene: the sun (the way its light travels and its colour),
// the ambient light, the distance fog and the sky's gradient. Scene data: each environment root
// of the content carries one, and the desktop front end lights the view with the one in force.
#pragma once

#include "platform/core/Describe.h"

namespace platform {

class Environment : public Component {
public:
    Vec3 sunDirection{-0.35f, -0.8f, 0.45f};  ///< the way sunlight travels (down, from the sun)
    Color sunColor{1.0f, 0.95f, 0.85f, 1};
    Color ambientColor{0.38f, 0.4f, 0.45f, 1};
    Color fogColor{0.72f, 0.78f, 0.85f, 1};
    float fogDensity = 0.004f;  ///< per world unit: the fog's share of the colour is 1 - exp(-density x distance)
    Color skyTop{0.28f, 0.47f, 0.78f, 1};
    Color skyHorizon{0.74f, 0.82f, 0.9f, 1};

    /// The environment in force: of the active and enabled ones, the one whose object was
    /// placed last (the highest order), so a scene's own outranks one kept across loads and an
    /// environment switched on later outranks the others. Null when there is none.
    static const Environment* current(const World& w);

    static void describe(TypeBuilder<Environment>& d) {
        d.engine()
            .field("sunDirection", &Environment::sunDirection)
            .field("sunColor", &Environment::sunColor)
            .field("ambientColor", &Environment::ambientColor)
            .field("fogColor", &Environment::fogColor)
            .field("fogDensity", &Environment::fogDensity)
            .field("skyTop", &Environment::skyTop)
            .field("skyHorizon", &Environment::skyHorizon);
    }
};

}  // namespace platform
