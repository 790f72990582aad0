// A world with the engine's and the physics' types, a component that counts the contact and
// trigger begins it receives, and helpers that place colliders.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/EngineTypes.h"
#include "platform/core/Describe.h"
#include "platform/physics/Physics.h"

namespace physics_test {

using namespace platform;

constexpr float kStep = 1.0f / 60.0f;

/// Counts what it is told, and can act on it the way game code does.
class ContactCounter : public Component {
public:
    int contacts = 0;
    int triggers = 0;
    std::vector<std::string> others;  // names of the other objects, in order
    Vec3 lastNormal;
    Collider* lastThis = nullptr;
    bool destroyOther = false;
    bool disableOther = false;

    void onContact(const Contact& c) override {
        ++contacts;
        others.push_back(c.other->name());
        lastNormal = c.normal;
        lastThis = c.thisCollider;
        if (destroyOther) world().destroy(c.other);
        if (disableOther) c.otherCollider->setEnabled(false);
    }
    void onTriggerEnter(const TriggerEvent& e) override {
        ++triggers;
        others.push_back(e.other->name());
        lastThis = e.thisCollider;
    }
    static void describe(TypeBuilder<ContactCounter>& d) {
        d.field("contacts", &ContactCounter::contacts).field("triggers", &ContactCounter::triggers);
    }
};

inline std::shared_ptr<const TypeRegistry> registry() {
    static auto r = [] {
        auto reg = std::make_shared<TypeRegistry>();
        registerEngineTypes(*reg);
        registerPhysicsTypes(*reg);
        reg->add<ContactCounter>("ContactCounter");
        return std::shared_ptr<const TypeRegistry>(reg);
    }();
    return r;
}

inline std::unique_ptr<World> makeWorld() {
    WorldOptions o;
    o.types = registry();
    return std::make_unique<World>(std::move(o));
}

inline SceneObject* object(World& w, const std::string& name, const Vec3& pos, SceneObject* parent = nullptr) {
    SceneObject* o = w.createObject(name, parent);
    if (parent) {
        o->transform().setLocalPosition(pos);
    } else {
        o->transform().setPosition(pos);
    }
    return o;
}

inline BoxCollider* box(World& w, const std::string& name, const Vec3& pos, const Vec3& size = Vec3::one(),
                        SceneObject* parent = nullptr) {
    // size first, then the collider: it registers with the size it will have
    auto detached = w.createDetached(name);
    detached->transform().setLocalPosition(pos);
    auto* b = detached->addComponent<BoxCollider>();
    b->size = size;
    w.place(std::move(detached), parent);
    return b;
}

inline Rigidbody* dynamicBox(World& w, const std::string& name, const Vec3& pos, const Vec3& size = Vec3::one()) {
    BoxCollider* b = box(w, name, pos, size);
    return b->object().addComponent<Rigidbody>();
}

inline void run(World& w, int frames) {
    for (int i = 0; i < frames; ++i) w.runFrame(kStep);
}

}  // namespace physics_test
