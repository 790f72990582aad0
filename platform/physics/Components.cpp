// Layer names and the descriptions of the physics components.
#include <array>
#include <charconv>

#include "platform/physics/Physics.h"

namespace platform {

namespace {
// Maps layer names to indexes and back through one fixed table, and tells a TypeBuilder which
// members of each physics component go by which name. registerPhysicsTypes then adds those
// component types to a registry under their own names. The names are plain strings kept apart from
// the C++ members, so renaming a member does not change the name it is described by.
struct NamedLayer {
    std::string_view name;
    int index;
};
constexpr std::array<NamedLayer, 8> kLayers{{{"Default", layers::kDefault},
                                             {"TransparentFX", layers::kTransparentFX},
                                             {"Ignore Raycast", layers::kIgnoreRaycast},
                                             {"Water", layers::kWater},
                                             {"UI", layers::kUI},
                                             {"Animal", layers::kAnimal},
                                             {"Player", layers::kPlayer},
                                             {"Vehicle", layers::kVehicle}}};
}  // namespace

int layerFromName(std::string_view name) {
    // The match is exact, case included: "water" is not found here and, lacking the prefix, ends
    // as -1.
    for (const auto& l : kLayers)
        if (l.name == name) return l.index;
    // the unnamed ones, as layerName writes them
    constexpr std::string_view prefix = "Layer ";
    if (name.starts_with(prefix)) {
        int n = -1;
        auto digits = name.substr(prefix.size());
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // n starts at -1 and from_chars must use up all the digits: "Layer 7" gives 7, while
        // "Layer " alone, "Layer 7 " and "Layer -1" are all refused.
        if (ec == std::errc() && end == digits.data() + digits.size() && n >= 0 && n < 32) return n;
    }
    return -1;
}

std::string layerName(int layer) {
    // Named layers come first, so index 4 is written "Water" and never "Layer 4"; layerFromName
    // accepts both spellings.
    for (const auto& l : kLayers)
        if (l.index == layer) return std::string(l.name);
    return "Layer " + std::to_string(layer);
}

void Collider::describe(TypeBuilder<Collider>& d) {
    d.engine()
        .field("isTrigger", &Collider::isTrigger)
        .field("layer", &Collider::layer)
        .field("center", &Collider::center)
        .field("navArea", &Collider::navArea);
}

// Only the shape's own field is listed; the ones shared by all colliders are in
// Collider::describe, the base named here.
void BoxCollider::describe(TypeBuilder<BoxCollider>& d) {
    d.base<Collider>().engine().field("size", &BoxCollider::size);
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& d) {
    d.base<Collider>().engine().field("radius", &SphereCollider::radius);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& d) {
    d.base<Collider>()
        .engine()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

void TerrainCollider::describe(TypeBuilder<TerrainCollider>& d) {
    d.base<Collider>()
        .engine()
        .field("size", &TerrainCollider::size)
        .field("resolution", &TerrainCollider::resolution)
        .field("seed", &TerrainCollider::seed)
        .field("roughness", &TerrainCollider::roughness)
        .field("flatRadius", &TerrainCollider::flatRadius)
        .field("heights", &TerrainCollider::heights);
}

// No base<Collider>() here, unlike the shapes: a body is not a shape, and colliders find theirs
// through attachedRigidbody.
void Rigidbody::describe(TypeBuilder<Rigidbody>& d) {
    d.engine()
        .field("mass", &Rigidbody::mass)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("groupColliders", &Rigidbody::groupColliders);
}

void CharacterController::describe(TypeBuilder<CharacterController>& d) {
    d.base<Collider>()
        .engine()
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("skinWidth", &CharacterController::skinWidth);
    // Offered as a method because the state behind it is private: it can be read by name but not
    // set.
    d.method("isGrounded", &CharacterController::isGrounded);
}

void registerPhysicsTypes(TypeRegistry& r) {
    // This one name stands for the whole set: when it is found, none of the types below is added.
    if (r.find("Collider")) return;  // already there (the engine's registration includes it)
    // Collider goes in ahead of the five types that name it as their base.
    r.add<Collider>("Collider");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<TerrainCollider>("TerrainCollider");
    r.add<Rigidbody>("Rigidbody");
    r.add<CharacterController>("CharacterController");
}

}  // namespace platform
