/*
 * Runs the driving part of a level from the car's side. Contacts with barriers wear down
 * CurrentHealth, which showHealth puts on the bar, and at zero or less the level fails. Triggers
 * either advance the route held by MyPathManager or, at the drop, start AfterDrop, which after a
 * wait swaps the car's objects for the hunter's. GameManager's isComp and isFail are the shared
 * end signal: once either is set, contacts are ignored and the driver object is hidden.
 */
#include "game/ride/CheckPointManager.h"

#include "game/audio/AudioManagerBG.h"
#include "game/flow/GameManager.h"
#include "game/ride/MyPathManager.h"
#include "game/ride/RideHud.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Vehicle.h"

namespace game {

// Without a controller the level counts as still running, so contacts go on taking effect.
bool CheckPointManager::levelOver() const {
    const GameManager* gm = GameManager::instance.get();
    return gm && (gm->isComp || gm->isFail);
}

// onFrame calls this on every frame after the end, so the activeSelf test turns the repeated calls
// into nothing.
void CheckPointManager::letGo() {
    const auto* car = getComponent<platform::Vehicle>();
    platform::SceneObject* hands = car ? car->driver.get() : nullptr;
    if (hands && hands->activeSelf()) hands->setActive(false);
}

void CheckPointManager::showHealth() {
    if (platform::Slider* bar = HealthSlider.get())
        bar->value = static_cast<float>(CurrentHealth);  // raw: may go below the range
    else sceneFault("HealthSlider", "is not set; the health bar does not change");
    // The critical limit is tested first, since a health below it is usually below the worn limit
    // too. Both limits are inclusive: with WornBelow 60 and CriticalBelow 30, a health of 61 is
    // healthy, 60 is worn and 30 is critical.
    if (platform::Image* fill = FillHealthImage.get())
        fill->color = CurrentHealth <= CriticalBelow ? CriticalColor
                      : CurrentHealth <= WornBelow   ? WornColor
                                                     : HealthyColor;
}

void CheckPointManager::onStart() {
    // With neither part of the bar set this is skipped, so a car without a health bar reports no
    // fault until it hits a barrier.
    if (FillHealthImage || HealthSlider) showHealth();
}

void CheckPointManager::onFrame() {
    if (levelOver()) letGo();
}

void CheckPointManager::onContact(const platform::Contact& contact) {
    if (!contact.other || levelOver()) return;
    if (contact.other->compareTag("Barrier")) {
        // Health is lowered before the bar and the HUD are told, so both show the value after the
        // hit.
        CurrentHealth -= maxDamage;
        showHealth();
        if (RideHud* hud = RideHud::_instance.get(); hud && hud->isActiveAndEnabled()) hud->BarrierHit(CurrentHealth);
        if (CurrentHealth <= 0) {
            if (GameManager* gm = GameManager::instance.get())
                gm->LevelFailedFor(static_cast<int32_t>(FailCause::CarWrecked));
            else sceneFault("GameManager.instance", "no gameplay controller to fail the level");
        }
        // LevelFailedFor may have ended the level just now; this hides the driver at once and not
        // on the next frame.
        if (levelOver()) letGo();
    } else if (contact.other->compareTag("Water")) {
        // water only marks the log: it costs no health and does not end the drive
        world().log().write("LevelFailed");
    }
}

void CheckPointManager::onTriggerEnter(const platform::TriggerEvent& trigger) {
    if (!trigger.other) return;
    if (trigger.other->compareTag("CheckPoint")) {
        if (MyPathManager* route = MyPathManager::_instance.get()) {
            // The HUD is told before NextCheckPoint advances the route, so it gets the count as it
            // stood when the gate was reached.
            if (RideHud* hud = RideHud::_instance.get(); hud && hud->isActiveAndEnabled())
                hud->GatePassed(route->count, route->co);
            trans = route->NextCheckPoint();
        } else sceneFault("MyPathManager._instance", "the level has no route to advance");
    } else if (trigger.other->compareTag("Drop")) {
        startSequence(AfterDrop());
    }
}

void CheckPointManager::standBesideCar(platform::SceneObject& hunter, const platform::Transform* facing) {
    // out by the driver's door, on the ground, looking over the hunting ground the way the level's
    // start point looks (without one, the way the car points)
    const platform::Transform& car = transform();
    platform::Vec3 forward = car.forward();
    // Flattened so that a car on a slope still gives a level direction. A car pointing straight up
    // or down leaves almost no length to normalize, hence the fallback.
    forward.y = 0;
    if (forward.sqrLength() < 1e-6f) forward = platform::Vec3::forward();
    forward = forward.normalized();
    // Both inputs are unit length and at right angles, so the result is too and 2.4 is a true
    // distance. With forward (0, 0, 1) and up (0, 1, 0) it is (-1, 0, 0), which puts the hunter at
    // x - 2.4.
    const platform::Vec3 left = platform::Vec3::cross(forward, platform::Vec3::up());
    platform::Vec3 at = car.position() + left * 2.4f;
    at.y = hunter.transform().position().y;
    platform::RaycastHit ground;
    // The ray starts 4 units above the hunter's present height and is 20 long, so it finds ground
    // down to 16 below. If it hits nothing, the hunter keeps that height.
    if (platform::Physics::of(world()).raycast(at + platform::Vec3{0, 4, 0}, platform::Vec3::down(), 20.0f, ground))
        at.y = ground.point.y;
    hunter.transform().setPosition(at);
    // Only the view direction changes here; the place was already worked out from the car's own
    // direction. A start point looking straight up or down is ignored.
    if (facing) {
        platform::Vec3 look = facing->forward();
        look.y = 0;
        if (look.sqrLength() > 1e-6f) forward = look.normalized();
    }
    hunter.transform().setRotation(platform::Quat::lookRotation(forward));
}

platform::Sequence CheckPointManager::AfterDrop() {
    co_await platform::waitSeconds(5);
    if (GameManager* gm = GameManager::instance.get()) {
        auto set = [this](const platform::Ref<platform::SceneObject>& o, bool on, const char* field) {
            if (o) o->setActive(on);
            else sceneFault(std::string("GameManager.") + field, "is not set; the hand-over skips it");
        };
        set(gm->FPSPanal, true, "FPSPanal");
        set(gm->RccCarPanal, false, "RccCarPanal");
        // The hunter is placed before being switched on below, so he does not show up at his old
        // place first. Only the direction of the start point is used, not its position.
        if (platform::SceneObject* hunter = gm->FPSpLayer.get()) {
            const platform::SceneObject* start = world().findWithTag("FPSStartingPoint");
            standBesideCar(*hunter, start ? &start->transform() : nullptr);
        }
        set(gm->FPSpLayer, true, "FPSpLayer");
        set(gm->RccCam, false, "RccCam");
        set(gm->Player, false, "Player");
    } else {
        sceneFault("GameManager.instance", "no gameplay controller; the hand-over to the rifle is skipped");
    }
    // Music and HUD change even when the controller is absent and the swap was skipped.
    if (AudioManagerBG* music = AudioManagerBG::instance1234.get()) music->GamStar2();
    else sceneFault("AudioManagerBG.instance1234", "no music player; the music does not change");
    if (RideHud* hud = RideHud::_instance.get(); hud && hud->isActiveAndEnabled()) hud->HandedOver();
    co_await platform::nextFrame();
}

void CheckPointManager::describe(platform::TypeBuilder<CheckPointManager>& d) {
    d.field("arrow", &CheckPointManager::arrow)
        .field("trans", &CheckPointManager::trans)
        .field("check", &CheckPointManager::check)
        .field("DancingChick", &CheckPointManager::DancingChick)
        .field("HealthSlider", &CheckPointManager::HealthSlider)
        .field("FillHealthImage", &CheckPointManager::FillHealthImage)
        .field("MainCamra", &CheckPointManager::MainCamra)
        .field("Cameras", &CheckPointManager::Cameras)
        .field("CamRot", &CheckPointManager::CamRot)
        .field("resto", &CheckPointManager::resto)
        .field("HealthyColor", &CheckPointManager::HealthyColor)
        .field("WornColor", &CheckPointManager::WornColor)
        .field("CriticalColor", &CheckPointManager::CriticalColor)
        .field("WornBelow", &CheckPointManager::WornBelow)
        .field("CriticalBelow", &CheckPointManager::CriticalBelow)
        .internal("CurrentHealth", &CheckPointManager::CurrentHealth)
        .internal("maxDamage", &CheckPointManager::maxDamage);
    d.method("AfterDrop", &CheckPointManager::AfterDrop);
}

}  // namespace game
