// What a scene object looks like: a primitive shape or a mesh of the content, tinted by a colour.
// The headless run keeps it as data; the desktop front end draws it. Animals built from several
// parts carry one renderer per part.
#pragma once

#include <string>

#include "platform/core/Mesh.h"
#include "platform/reflect/Describe.h"

namespace platform {

enum class Shape { Box, Sphere, Capsule, Cylinder, Cone, Plane, Mesh, Terrain, Water };

template <>
struct EnumNames<Shape> {
    static std::vector<std::string> names() {
        return {"Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Mesh", "Terrain", "Water"};
    }
};

class Renderer : public Component {
public:
    Shape shape = Shape::Box;
    const Mesh* mesh = nullptr;    ///< the model, for Shape::Mesh
    Color color{0.8f, 0.8f, 0.8f, 1};
    Vec3 size{1, 1, 1};            ///< of the primitive, in the object's local space
    Vec3 offset{0, 0, 0};          ///< of the primitive's centre from the object's origin
    bool castShadows = true;

    static void describe(TypeBuilder<Renderer>& d) {
        d.engine()
            .field("shape", &Renderer::shape)
            .field("mesh", &Renderer::mesh)
            .field("color", &Renderer::color)
            .field("size", &Renderer::size)
            .field("offset", &Renderer::offset)
            .field("castShadows", &Renderer::castShadows);
    }
};

}  // namespace platform
