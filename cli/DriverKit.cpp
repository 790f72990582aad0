/*
 * Turns script lines into shots, kills and physics events on scene objects. Shooting aims the
 * kit's rifle at a collider and then takes the same firing path as a plain fire command, so aiming
 * has to come first. Kill applies damage directly, and contact and trigger call the handlers of
 * the target's components without any physics step. Objects are looked up by the name in the
 * script, and whatever the scene lacks for the command is reported as a ScriptError.
 */
#include "cli/DriverKit.h"

#include "cli/Driver.h"
#include "platform/kit/Kit.h"
#include "platform/model/HitboxRig.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"

namespace hunt {

namespace {

using Args = std::vector<Token>;
using platform::SceneObject;

// The position in the list is the code compared with a receiver's `bodyPart`, so "body" is 0 and
// "arm" is 2; reordering the names would aim at the wrong parts.
int bodyPartCode(const std::string& name) {
    const char* names[] = {"body", "head", "arm", "leg", "ass"};
    for (int i = 0; i < 5; ++i)
        if (name == names[i]) return i;
    throw ScriptError("unknown body part \"" + name + "\" (head, body, arm, leg, ass)");
}

/// The hit receivers below an object, in tree order.
void receivers(SceneObject& o, std::vector<platform::HitReceiver*>& out) {
    // An object's own receivers come before those of its children, which decides the default
    // target of a shot and which of several equal parts is taken.
    for (auto& c : o.components())
        if (auto* r = dynamic_cast<platform::HitReceiver*>(c.get())) out.push_back(r);
    for (auto& ch : o.children()) receivers(*ch, out);
}

// A weapon holder takes precedence, and its answer is final: the rifle is fired directly only when
// there is no holder. False means that no bullet left.
bool fireRequest(DriverContext& c) {
    platform::ShootingKit& kit = platform::ShootingKit::of(c.world);
    if (platform::WeaponHolder* holder = kit.weaponHolder()) return holder->fire();
    if (platform::Rifle* rifle = kit.rifle()) return rifle->fire();
    throw ScriptError("the scene has no weapon holder and no rifle to fire");
}

// Hands one event to the components of `target` alone; for both sides to hear of it, a script
// needs a second line with the objects swapped.
template <class Event>
void deliver(SceneObject& target, SceneObject& other, bool trigger) {
    Event e;
    e.other = &other;
    e.otherCollider = other.getComponent<platform::Collider>();
    e.thisCollider = target.getComponent<platform::Collider>();
    // Handlers may change the component list, so the loop runs over a copy made beforehand. Each
    // entry is checked for null and for being enabled just before its call, so a component
    // switched off by an earlier handler is passed over.
    std::vector<platform::Ref<platform::Component>> comps;
    for (auto& comp : target.components()) comps.emplace_back(comp.get());
    for (auto& r : comps) {
        platform::Component* comp = r.get();
        if (!comp || !comp->isActiveAndEnabled()) continue;
        if constexpr (std::is_same_v<Event, platform::TriggerEvent>) {
            (void)trigger;
            comp->onTriggerEnter(e);
        } else {
            comp->onContact(e);
        }
    }
}

}  // namespace

void registerKitCommands(Driver& d) {
    d.addCommand("fire", [&d](DriverContext& c, const Args& a) {
        if (!a.empty()) throw ScriptError("fire takes nothing more");
        // A shot refused by the bolt only prints a note, and the script carries on.
        if (!fireRequest(c))
            d.print("  the rifle's bolt is still cycling: no bullet this time (the shooting event was raised)");
    });
    d.addCommand("shoot", [&d](DriverContext& c, const Args& a) {
        if (a.empty() || a.size() > 2) throw ScriptError("write: shoot OBJECT [head|body|arm|leg|ass]");
        SceneObject& target = c.object(a[0].text);
        platform::poseRigsUnder(target.root() ? *target.root() : target);  // its parts where its clip has them now
        std::vector<platform::HitReceiver*> found;
        receivers(target, found);
        if (found.empty()) throw ScriptError(target.path() + " has no body colliders with hit receivers");
        platform::HitReceiver* aim = found.front();
        if (a.size() == 2) {
            int code = bodyPartCode(a[1].text);
            // Clears the default aim, so that a part the target lacks becomes an error instead of
            // a shot at the first receiver.
            aim = nullptr;
            for (auto* r : found)
                if (r->bodyPart == code) {
                    aim = r;
                    break;
                }
            if (!aim) throw ScriptError(target.path() + " has no " + a[1].text + " collider");
        }
        auto* collider = aim->object().getComponent<platform::Collider>();
        if (!collider) throw ScriptError(aim->object().path() + " carries a hit receiver but no collider");
        platform::Rifle* rifle = platform::ShootingKit::of(c.world).rifle();
        if (!rifle) throw ScriptError("the scene has no rifle");
        // led by the animal's run over the bullet's flight, as a hunter leads a running target
        platform::Vec3 point = collider->bounds().center();
        // The lead is velocity times flight time, with the time taken from the distance to the
        // point before leading. At distance 50, muzzle speed 100 and a run of 10 per second,
        // flight lasts 0.5 s and the aim moves 5 ahead. The floor of 1 on the speed avoids a
        // division by zero.
        if (auto* agent = target.root()->getComponent<platform::NavAgent>())
            point = point + agent->velocity() * (platform::Vec3::distance(rifle->muzzlePosition(), point) /
                                                 std::max(rifle->muzzleSpeed, 1.0f));
        rifle->aimFor(point);
        if (!fireRequest(c))
            d.print("  the rifle's bolt is still cycling: no bullet this time (the shooting event was raised)");
    });
    d.addCommand("kill", [](DriverContext& c, const Args& a) {
        if (a.size() != 1) throw ScriptError("write: kill OBJECT");
        SceneObject& target = c.object(a[0].text);
        auto* holder = target.getComponentInChildren<platform::DamageManager>();
        if (!holder) throw ScriptError(target.path() + " has no damage holder");
        // Deals exactly the hit points left, but at least 1, so a holder already at 0 still
        // receives a hit.
        holder->applyDamage(std::max(holder->hitPoints, 1), {}, &target, 0, 0);
    });
    d.addCommand("contact", [](DriverContext& c, const Args& a) {
        if (a.size() != 2) throw ScriptError("write: contact OBJECT OTHER");
        deliver<platform::Contact>(c.object(a[0].text), c.object(a[1].text), false);
    });
    d.addCommand("trigger", [](DriverContext& c, const Args& a) {
        if (a.size() != 2) throw ScriptError("write: trigger OBJECT OTHER");
        deliver<platform::TriggerEvent>(c.object(a[0].text), c.object(a[1].text), true);
    });
}

}  // namespace hunt
