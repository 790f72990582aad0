// The collider components: their layers by name, their descriptions, their bounds and the rigid
// body they move with, and their registration with the physics while enabled.
#include <array>
#include <charconv>

#include "platform/physics/BulletWorld.h"

namespace platform {

namespace {
// Resolves layer names through one fixed table, lists each collider type's fields for a
// TypeBuilder, and answers where a shape lies and which body carries it. Bounds and the attached
// body are worked out from the object tree at each call, so they follow the object's current pose
// and parents. Registration runs through handle_: enabling a collider hands it to its world's
// Physics, and disabling or destroying it unregisters it if a handle is set.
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
    for (const auto& l : kLayers)
        if (l.name == name) return l.index;
    // the unnamed ones, as layerName writes them
    constexpr std::string_view prefix = "Layer ";
    if (name.starts_with(prefix)) {
        int n = -1;
        auto digits = name.substr(prefix.size());
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The whole remainder must be a number from 0 to 31. "Layer 12" gives 12, while "Layer
        // 12b" stops before the end and "Layer 32" is out of range, so both fall through to -1.
        if (ec == std::errc() && end == digits.data() + digits.size() && n >= 0 && n < 32) return n;
    }
    return -1;
}

std::string layerName(int layer) {
    for (const auto& l : kLayers)
        if (l.index == layer) return std::string(l.name);
    // An index outside 0 to 31 still gets a text, but layerFromName answers -1 for it.
    return "Layer " + std::to_string(layer);
}

void Collider::describe(TypeBuilder<Collider>& d) {
    d.engine()
        .field("isTrigger", &Collider::isTrigger)
        .field("layer", &Collider::layer)
        .field("center", &Collider::center)
        .field("navArea", &Collider::navArea);
}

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

Bounds Collider::bounds() const {
    const Kind k = physics_internal::kindOf(*this);
    const Pose o = physics_internal::worldPose(object());
    const ShapeDims d = physics_internal::dimsOf(k, *this, o.scale);
    const Pose f = physics_internal::shapeFrame(k, *this, o, d);
    // Start from a box of no size at the shape's centre; Kind::None returns it unchanged.
    Bounds b{f.pos, f.pos};
    auto grow = [&b](const Vec3& p) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    };
    switch (k) {
        case Kind::Box:
            // The three low bits of i pick the sign of each half extent: i = 5 (binary 101) is the
            // corner +x, -y, +z. Turning all eight corners first keeps the box right for a rotated
            // shape.
            for (int i = 0; i < 8; ++i)
                grow(f.pos + f.rot * Vec3{(i & 1) ? d.half.x : -d.half.x, (i & 2) ? d.half.y : -d.half.y,
                                          (i & 4) ? d.half.z : -d.half.z});
            break;
        case Kind::Sphere: b = {f.pos - Vec3::one() * d.radius, f.pos + Vec3::one() * d.radius}; break;
        case Kind::Capsule:
        case Kind::Character: {
            // From the centre to one cap's centre: height 2 and radius 0.5 give 0.5. The radius is
            // added on every side afterwards, since the caps are spheres.
            Vec3 axis = f.rot * physics_internal::onAxis(d.axis, d.height * 0.5f - d.radius, 0, 0);
            Vec3 r = Vec3::one() * d.radius;
            b = {f.pos - axis, f.pos - axis};
            grow(f.pos + axis);
            b.min -= r;
            b.max += r;
            break;
        }
        case Kind::Terrain: {
            const auto& t = static_cast<const TerrainCollider&>(*this);
            const auto& g = t.grid();
            auto [lo, hi] = std::minmax_element(g.begin(), g.end());
            b = {o.pos, o.pos};
            bool first = true;
            for (int i = 0; i < 8; ++i) {
                Vec3 local{(i & 1) ? t.size.x * 0.5f : -t.size.x * 0.5f, ((i & 2) ? *hi : *lo) * t.size.y,
                           (i & 4) ? t.size.z * 0.5f : -t.size.z * 0.5f};
                Vec3 p = o.pos + o.rot * Vec3::scale(o.scale, center + local);
                // The first corner replaces the starting box. Otherwise the object's origin would
                // count as part of the terrain, even where `center` moves the terrain away from
                // it.
                if (first) b = {p, p}, first = false;
                grow(p);
            }
            break;
        }
        case Kind::None: break;
    }
    return b;
}

Rigidbody* Collider::attachedRigidbody() const {
    // The nearest enabled body wins; a disabled one is passed over and the search goes on upward.
    for (const SceneObject* o = &object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->enabled()) return rb;
    return nullptr;
}

Collider::~Collider() {
    // A collider that outlives the physics has a null handle here, because Physics::Impl clears it
    // on destruction.
    if (handle_) handle_->impl->unregisterCollider(handle_);
}

// Physics::of adds the service when the world has none yet.
void Collider::onEnabled() { Physics::of(world()).impl().registerCollider(*this); }

void Collider::onDisabled() {
    if (handle_) handle_->impl->unregisterCollider(handle_);
}

}  // namespace platform
