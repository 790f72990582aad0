/*
 * Turns hits into lost hit points, shot events, flinches and a single death. applyDamage does its
 * part at once: it lowers the points, reports the hit or the kill to the world's kit, and starts a
 * flinch when the target survives. The rest waits for onFrame, which carries the flinch along and
 * calls die once the points are gone. While a flinch runs, body and colliders are posed from
 * stored rest poses rather than from the last frame's pose, so errors do not add up. flinchStart_
 * is the shared switch between the two states, below zero when still.
 */
#include "platform/kit/DamageManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Renderer.h"
#include "platform/kit/Internal.h"
#include "platform/kit/ShootingKit.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace platform {

using kit_internal::settle;

// With 100 points, a blow of 50 leaves 50, reports Hit and returns false; a second one leaves 0,
// reports Kill and returns true. The death itself follows in onFrame.
bool DamageManager::applyDamage(int32_t damage, const Vec3& push, SceneObject* hitObject, float distance,
                                int32_t bodyPart) {
    // Stops a target already out of points from reporting a second Kill or losing the details of
    // the blow that felled it.
    if (hitPoints <= 0) return true;
    lastPush = push;
    lastHitObject = Ref<SceneObject>(hitObject);
    lastDistance = distance;
    lastBodyPart = bodyPart;
    // held to the 32-bit range: a blow larger than the points left leaves the holder at the bottom
    // of it, never wrapped round to a healthy value
    const int64_t left = static_cast<int64_t>(hitPoints) - damage;
    hitPoints = static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
    const bool killed = hitPoints < 1;
    ShotEvent e;
    e.kind = killed ? ShotEvent::Kind::Kill : ShotEvent::Kind::Hit;
    e.object = Ref<SceneObject>(&object());
    e.point = transform().position();
    e.damage = damage;
    e.bodyPart = bodyPart;
    e.distance = distance;
    ShootingKit::of(world()).report(std::move(e), world());
    if (hitSound)
        if (auto* source = getComponent<AudioSource>()) source->playOneShot(hitSound);
    // A killing blow starts no flinch; one still running from an earlier hit is ended by die.
    if (!killed) startFlinch(push);
    return killed;
}

void DamageManager::startFlinch(const Vec3& push) {
    Transform* body = flinchBody.get();
    if (!body) {
        // Looks at direct children and stops at the first match. The find is stored in flinchBody,
        // so later hits skip the search.
        for (size_t i = 0; i < object().childCount() && !body; ++i)
            if (object().child(i)->getComponent<Renderer>()) body = &object().child(i)->transform();
        if (!body) return;  // nothing to be seen flinching
        flinchBody = Ref<Transform>(body);
    }
    if (!flinchColliders) {
        for (size_t i = 0; i < object().childCount(); ++i) {
            SceneObject* c = object().child(i);
            if (&c->transform() != body && c->getComponentInChildren<Collider>()) {
                flinchColliders = Ref<Transform>(&c->transform());
                break;
            }
        }
    }
    // The rest pose is taken only from a still body. A second hit in mid-flinch would otherwise
    // store the tilted pose as rest, and the body would stay crooked afterwards.
    if (flinchStart_ < 0) {
        restPosition_ = body->localPosition();
        restRotation_ = body->localRotation();
        if (const Transform* c = flinchColliders.get()) {
            collidersRestPosition_ = c->localPosition();
            collidersRestRotation_ = c->localRotation();
        }
    }
    // away from the shot, about the feet: the axis lies level, across the push
    Vec3 away = push;
    // The push comes in world space, while the body is posed in its parent's frame, so it is
    // turned into that frame first.
    if (SceneObject* parent = body->object().parent()) away = parent->transform().rotation().inverse() * push;
    away.y = 0;
    // A push straight up or down, or none at all, leaves no level direction; forward stands in so
    // that normalizing has a length to work on.
    if (away.sqrLength() < 1e-8f) away = Vec3::forward();
    away = away.normalized();
    // For away = (0, 0, 1) the axis is (1, 0, 0), and crossing that with up in flinch gives (0, 0,
    // 1) back.
    flinchAxis_ = Vec3::cross(Vec3::up(), away).normalized();
    flinchStart_ = world().time();
    // Posed at once with u = 0, so a flinch restarted by a new hit begins from the rest pose.
    flinch();
}

void DamageManager::flinch() {
    Transform* body = flinchBody.get();
    if (!body) {
        flinchStart_ = -1;
        return;
    }
    // The share of the flinch that has passed. The floor of 0.05 s keeps a zero flinchTime from
    // dividing by zero; at the default 0.35 s the peak, u = 0.2, comes after 0.07 s.
    const float u = static_cast<float>(world().time() - flinchStart_) / std::max(flinchTime, 0.05f);
    if (u >= 1) {
        body->setLocalPosition(restPosition_);
        body->setLocalRotation(restRotation_);
        poseColliders(Quat(), Vec3());
        flinchStart_ = -1;
        return;
    }
    // a jolt within the first fifth, then back to where it stood
    const float k = u < 0.2f ? std::sin(1.5707963f * u / 0.2f) : settle((u - 0.2f) / 0.8f);
    const Vec3 away = Vec3::cross(flinchAxis_, Vec3::up());
    const Quat tilt = Quat::angleAxis(flinchDegrees * k, flinchAxis_);
    // The tilt is multiplied on the left because its axis lies in the parent's frame, not in the
    // body's own.
    body->setLocalRotation(tilt * restRotation_);
    body->setLocalPosition(restPosition_ + away * (0.05f * k));
    poseColliders(tilt, away * (0.05f * k));
}

// Carries the colliders around the body's pivot. With the pivot at the origin, no shift and
// colliders resting 1 unit above it, a 9 degree tilt moves them about 0.16 sideways and down to
// about 0.99.
void DamageManager::poseColliders(const Quat& tilt, const Vec3& shift) {
    Transform* c = flinchColliders.get();
    if (!c) return;
    // turned about the body's own pivot, as the body is: the two are siblings
    c->setLocalRotation(tilt * collidersRestRotation_);
    c->setLocalPosition(restPosition_ + shift + tilt * (collidersRestPosition_ - restPosition_));
    // Called after both setters, so it works on the finished pose.
    Physics::of(world()).syncNowBelow(c->object());
}

void DamageManager::onFrame() {
    if (flinchStart_ >= 0) flinch();
    if (dead_ || hitPoints > 0) return;
    // Set before die runs, so whoever is told of the death already finds dead() true.
    dead_ = true;
    die();
}

void DamageManager::die() {
    // Must come before the replica is made: copyPose reads the parts' current local poses and
    // would copy the tilt.
    if (flinchStart_ >= 0) {  // the body stops mid-flinch: it falls from where it stood
        if (Transform* body = flinchBody.get()) {
            body->setLocalPosition(restPosition_);
            body->setLocalRotation(restRotation_);
        }
        poseColliders(Quat(), Vec3());
        flinchStart_ = -1;
    }
    if (!deadBodies.empty()) {
        size_t pick = static_cast<size_t>(world().random().range(0, static_cast<int32_t>(deadBodies.size())));
        if (SceneObject* tmpl = deadBodies[pick].get()) {
            Transform& t = transform();
            SceneObject* body = world().instantiate(*tmpl, t.position(), t.rotation());
            // the replica takes the pose of the animal's parts, matched by name
            auto copyPose = [](auto& self, SceneObject& from, SceneObject& to) -> void {
                // Walks the replica's tree, not the target's. A part without a namesake keeps its
                // template pose, and so does what hangs below it.
                for (size_t i = 0; i < to.childCount(); ++i) {
                    SceneObject* dst = to.child(i);
                    if (SceneObject* src = from.findChild(dst->name())) {
                        dst->transform().setLocalPosition(src->transform().localPosition());
                        dst->transform().setLocalRotation(src->transform().localRotation());
                        self(self, *src, *dst);
                    }
                }
            };
            copyPose(copyPose, object(), *body);
            world().destroy(body, deadBodyLifetime);
        } else {
            sceneFault("deadBodies[" + std::to_string(pick) + "]", "the replica is empty; none is placed");
        }
    }
    // The player's replica, if any, is already placed by now; only the handing over of the death
    // is left out.
    if (isPlayer) return;
    ShootingKit::of(world()).raiseDeath(*this);
}

void DamageManager::describe(TypeBuilder<DamageManager>& d) {
    d.engine()
        .field("hitPoints", &DamageManager::hitPoints)
        .field("scoreValue", &DamageManager::scoreValue)
        .field("isPlayer", &DamageManager::isPlayer)
        .field("deadBodies", &DamageManager::deadBodies)
        .field("deadBodyLifetime", &DamageManager::deadBodyLifetime)
        .field("hitSound", &DamageManager::hitSound)
        .field("flinchBody", &DamageManager::flinchBody)
        .field("flinchColliders", &DamageManager::flinchColliders)
        .field("flinchDegrees", &DamageManager::flinchDegrees)
        .field("flinchTime", &DamageManager::flinchTime)
        .internal("lastPush", &DamageManager::lastPush)
        .internal("lastHitObject", &DamageManager::lastHitObject)
        .internal("lastDistance", &DamageManager::lastDistance)
        .internal("lastBodyPart", &DamageManager::lastBodyPart);
    d.method("dead", &DamageManager::dead).method("flinching", &DamageManager::flinching);
}

}  // namespace platform
