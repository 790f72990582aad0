// What a scene object looks like: a model of the content (a glTF file, skinned and animated), or
// a primitive shape or a mesh of primitive parts, tinted by a colour. The primitive is also what
// is drawn when the model cannot be. The headless run keeps it as data; the desktop front end
// draws it.
#pragma once

#include <string>

#include "platform/core/Describe.h"
#include "platform/core/Mesh.h"
#include "platform/core/Model.h"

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
    const Mesh* mesh = nullptr;  ///< the model, for Shape::Mesh
    Color color{0.8f, 0.8f, 0.8f, 1};
    Vec3 size{1, 1, 1};    ///< of the primitive, in the object's local space
    Vec3 offset{0, 0, 0};  ///< of the primitive's centre from the object's origin
    bool castShadows = true;
    /// The model drawn in place of the primitive shape (which stays the fallback for a model
    /// file that cannot be read). Its clips follow the nearest state machine on the object or
    /// above it.
    const Model* model = nullptr;
    /// The clip the model plays when no state machine drives it: "Die" (and "Fire") play once
    /// and hold their last pose, as a carcass does; any other clip loops. Empty: the rest pose,
    /// or "Idle" when the model has one.
    std::string clip;
    /// The first-person weapon: drawn before the eyes of the camera in force when that camera
    /// is under the same top-level object (the hunter's own), `offset` from the eye, in a depth
    /// range of its own so it never sinks into the world; hidden through the scope. Its "Fire"
    /// clip plays after each shot.
    bool firstPerson = false;

    static void describe(TypeBuilder<Renderer>& d) {
        d.engine()
            .field("shape", &Renderer::shape)
            .field("mesh", &Renderer::mesh)
            .field("color", &Renderer::color)
            .field("size", &Renderer::size)
            .field("offset", &Renderer::offset)
            .field("castShadows", &Renderer::castShadows)
            .field("model", &Renderer::model)
            .field("clip", &Renderer::clip)
            .field("firstPerson", &Renderer::firstPerson);
    }
};

}  // namespace platform
