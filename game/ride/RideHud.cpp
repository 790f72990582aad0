/*
 * Keeps the driving display up to date: gate or drop zone distance, passengers left, a timed
 * message and an arrow toward the next goal. onFrame pulls the state of the route, the passenger
 * counter and the game controller each frame, while events such as GatePassed or BarrierHit are
 * pushed in and end in Say. nextGoal is shared by the passenger text and the arrow, so both refer
 * to the same place. lastGatePassed_ is what turns the display from gates to the drop zone.
 */
#include "game/ride/RideHud.h"

#include <algorithm>
#include <cmath>

#include "game/flow/GameManager.h"
#include "game/ride/MyPathManager.h"
#include "game/ride/PassangerAI.h"
#include "game/ride/PassangerManager.h"
#include "platform/camera/Camera.h"

namespace game {

platform::Ref<RideHud> RideHud::_instance;

// Replaces {0}, {1} and {2} with a, b and c: "{0}/{1}" with 2 and 5 gives "2/5". Anything else,
// such as "{3}" or an unclosed brace, is copied as it stands. Inserted numbers are not scanned
// again.
std::string fillIn(const std::string& format, int a, int b, int c) {
    std::string out;
    const int values[3] = {a, b, c};
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
            format[i + 1] <= '2') {
            out += std::to_string(values[format[i + 1] - '0']);
            // Together with the loop's own step this passes over all three characters of the
            // placeholder.
            i += 2;
        } else {
            out += format[i];
        }
    }
    return out;
}

void RideHud::onEnabled() {
    if (!_instance) _instance = platform::Ref<RideHud>(this);
}

void RideHud::onFrame() {
    // A negative messageUntil_ means that no message is running, so the box is switched off once
    // per message and not on every frame.
    if (messageUntil_ >= 0 && world().time() >= messageUntil_) {
        messageUntil_ = -1;
        if (platform::SceneObject* box = MessageBox.get()) box->setActive(false);
    }
    // the next gate, and after the last one the drop zone, with its distance from the car
    if (platform::Text* label = GateText.get()) {
        // Cleared first, so every case below that finds nothing to show leaves the text empty, and
        // the box is hidden by that further down.
        label->text.clear();
        const MyPathManager* route = MyPathManager::_instance.get();
        const platform::SceneObject* car = Vehicle.get();
        if (route && route->isActiveAndEnabled() && car && route->co > 0) {
            const platform::Vec3 here = car->transform().position();
            // The route keeps its last checkpoint as Target even after it is passed, so only this
            // flag tells that the drop zone is next.
            if (!lastGatePassed_) {
                if (const platform::Transform* gate = route->Target.get()) {
                    const int metres = static_cast<int>(std::lround(platform::Vec3::distance(here, gate->position())));
                    // count starts at 0 and is shown from 1: with count 0 and co 5, the first two
                    // values are 1 and 5. The distance is rounded to the nearest whole number.
                    label->text = fillIn(GateFormat, route->count + 1, route->co, metres);
                }
            } else if (const platform::SceneObject* drop = world().findWithTag("Drop")) {
                const int metres =
                    static_cast<int>(std::lround(platform::Vec3::distance(here, drop->transform().position())));
                label->text = fillIn(DropZoneFormat, metres);
            }
        }
    }
    if (platform::SceneObject* box = GateBox.get()) box->setActive(GateText && !GateText->text.empty());
    // an escort: the passengers still to drop, and how far the nearest waiting post is
    if (platform::Text* label = PassengerText.get()) {
        label->text.clear();
        const PassangerManager* pm = PassangerManager::_instance.get();
        const GameManager* gm = GameManager::instance.get();
        // Without a controller the index is -1, which fails the range test below and leaves the
        // passenger text empty.
        const int32_t n = gm ? gm->Levelno : -1;
        if (pm && pm->isActiveAndEnabled() && n >= 0 && static_cast<size_t>(n) < pm->TotalPassangers.size()) {
            const int left = std::max(0, pm->TotalPassangers[static_cast<size_t>(n)] - pm->total);
            const platform::SceneObject* car = Vehicle.get();
            platform::Vec3 post;
            // The distance form needs a format, a car and a goal; if one of them is lacking, the
            // plain count is shown instead.
            if (left > 0 && !PostFormat.empty() && car && nextGoal(post)) {
                const int metres =
                    static_cast<int>(std::lround(platform::Vec3::distance(car->transform().position(), post)));
                label->text = fillIn(PostFormat, left, metres);
            } else {
                label->text = fillIn(PassengersFormat, left);
            }
        }
    }
    if (platform::SceneObject* box = PassengerBox.get()) box->setActive(PassengerText && !PassengerText->text.empty());
    pointArrow();
}

namespace {
// Gathers the passengers in the active part of a level. A switched-off object ends the search of
// its whole branch, so passengers not yet brought in are left out.
void collectPassengers(platform::SceneObject& o, std::vector<PassangerAI*>& out) {
    if (!o.activeInHierarchy()) return;
    if (auto* p = o.getComponent<PassangerAI>()) out.push_back(p);
    for (auto& ch : o.children()) collectPassengers(*ch, out);
}
}  // namespace

// Finds the place to drive to and returns false, leaving `goal` untouched, when there is none. A
// live route with checkpoints takes precedence: the current gate, then the drop zone. Only without
// such a route are the waiting posts of the level compared.
bool RideHud::nextGoal(platform::Vec3& goal) const {
    const platform::SceneObject* car = Vehicle.get();
    if (!car || !car->activeInHierarchy()) return false;
    const MyPathManager* route = MyPathManager::_instance.get();
    if (route && route->isActiveAndEnabled() && route->co > 0) {
        if (!lastGatePassed_) {
            const platform::Transform* gate = route->Target.get();
            if (!gate) return false;
            goal = gate->position();
            return true;
        }
        const platform::SceneObject* drop = world().findWithTag("Drop");
        if (!drop) return false;
        goal = drop->transform().position();
        return true;
    }
    // an escort: the nearest post whose passenger still rides
    const GameManager* gm = GameManager::instance.get();
    if (!gm || gm->Levelno < 0 || static_cast<size_t>(gm->Levelno) >= gm->Levels.size()) return false;
    platform::SceneObject* level = gm->Levels[static_cast<size_t>(gm->Levelno)].get();
    if (!level) return false;
    std::vector<PassangerAI*> passengers;
    collectPassengers(*level, passengers);
    const platform::Vec3 here = car->transform().position();
    // -1 stands for no post found yet, since a distance cannot be negative; it also decides the
    // result at the end.
    float best = -1;
    for (PassangerAI* p : passengers)
        if (const platform::SceneObject* post = p->waitingPost()) {
            const float d = platform::Vec3::distance(here, post->transform().position());
            if (best < 0 || d < best) best = d, goal = post->transform().position();
        }
    return best >= 0;
}

// Shows the arrow at the edge of the screen while the goal is out of view, and hides it when there
// is no goal, no camera or the goal can be seen. The position is worked out in screen fractions,
// with 0.5 as the middle, the angle in pixels.
void RideHud::pointArrow() {
    platform::SceneObject* arrow = Arrow.get();
    if (!arrow) return;
    auto* rect = arrow->getComponent<platform::UIRect>();
    const platform::SceneObject* panel = arrow->parent();
    platform::Vec3 goal;
    // the camera is looked up (a walk over the scene) only while there is a way to show
    platform::Camera* cam =
        rect && (!panel || panel->activeInHierarchy()) && nextGoal(goal) ? platform::Camera::current(world()) : nullptr;
    if (!cam) {
        // Tested first so that an arrow already hidden is not switched off again each frame.
        if (arrow->activeSelf()) arrow->setActive(false);
        return;
    }
    goal.y += 1.5f;  // about the middle of a gate or a post's marker
    const platform::Vec3 v = cam->viewportPoint(goal);
    // The limit of 0.45 keeps 0.5 minus the margin at 0.05 or more, so the visible area cannot
    // vanish or turn inside out.
    const float mx = std::clamp(ArrowMarginX, 0.0f, 0.45f), my = std::clamp(ArrowMarginY, 0.0f, 0.45f);
    if (v.z > 0 && v.x >= mx && v.x <= 1 - mx && v.y >= my && v.y <= 1 - my) {
        arrow->setActive(false);  // in view: its marker shows the way
        return;
    }
    float dx = v.x - 0.5f, dy = v.y - 0.5f;
    // A goal behind the camera has no usable place on the screen, so only its side is kept, at
    // full length; exactly in the middle counts as right.
    if (v.z <= 0) dx = dx < 0 ? -1.0f : 1.0f, dy = 0;  // behind: to the side to turn to
    // from the screen's middle toward the goal, stopped at the margin
    const float tx = std::fabs(dx) > 1e-6f ? (0.5f - mx) / std::fabs(dx) : 1e9f;
    const float ty = std::fabs(dy) > 1e-6f ? (0.5f - my) / std::fabs(dy) : 1e9f;
    const float t = std::min(tx, ty);
    rect->setAnchor({0.5f + dx * t, 0.5f + dy * t});
    rect->position = {0, 0};
    // the sprite points down; turned clockwise on the screen toward the goal, in pixels
    const platform::Screen& screen = world().screen();
    // Fractions would distort the angle on a screen that is not square: on 1600 by 800, dx and dy
    // of 0.5 become 800 and 400. A goal straight to the right gives -90 degrees, a quarter turn
    // back from pointing down.
    const float px = dx * static_cast<float>(screen.width), py = dy * static_cast<float>(screen.height);
    rect->rotation = std::atan2(-px, py) * 180.0f / 3.14159265f;
    arrow->setActive(true);
}

// `gate` counts from 0, so of 5 gates number 4 is the last. Passing it sets the flag that moves
// the text and the arrow on to the drop zone.
void RideHud::GatePassed(int32_t gate, int32_t gates) {
    if (gate + 1 >= gates) {
        if (lastGatePassed_) return;  // the last gate stays up: say it once
        lastGatePassed_ = true;
        Say(LastGateMessage);
    } else {
        Say(GatePassedMessage);
    }
}

void RideHud::BarrierHit(int32_t health) { Say(fillIn(BarrierMessage, std::max(0, health))); }

void RideHud::PassengerDropped(int32_t left) { Say(left > 0 ? fillIn(DropOffMessage, left) : AllDroppedMessage); }

// A message for the current level index wins if it exists and is not empty; otherwise, or without
// a controller, the general one is used.
void RideHud::HandedOver() {
    const GameManager* gm = GameManager::instance.get();
    const int32_t n = gm ? gm->Levelno : -1;
    if (n >= 0 && static_cast<size_t>(n) < HandOverMessages.size() && !HandOverMessages[static_cast<size_t>(n)].empty())
        Say(HandOverMessages[static_cast<size_t>(n)]);
    else Say(HandOverMessage);
}

// There is no queue: a new message replaces the one showing and starts its full MessageSeconds
// again.
void RideHud::Say(const std::string& text) {
    if (platform::Text* label = MessageText.get()) label->text = text;
    if (platform::SceneObject* box = MessageBox.get()) box->setActive(true);
    messageUntil_ = world().time() + MessageSeconds;
}

// The last gate flag is described without its trailing underscore, so its described name differs
// from the member's.
void RideHud::describe(platform::TypeBuilder<RideHud>& d) {
    d.staticField("_instance", &RideHud::_instance);
    d.field("Vehicle", &RideHud::Vehicle)
        .field("GateText", &RideHud::GateText)
        .field("PassengerText", &RideHud::PassengerText)
        .field("GateBox", &RideHud::GateBox)
        .field("PassengerBox", &RideHud::PassengerBox)
        .field("MessageBox", &RideHud::MessageBox)
        .field("MessageText", &RideHud::MessageText)
        .field("Arrow", &RideHud::Arrow)
        .field("ArrowMarginX", &RideHud::ArrowMarginX)
        .field("ArrowMarginY", &RideHud::ArrowMarginY)
        .field("GateFormat", &RideHud::GateFormat)
        .field("DropZoneFormat", &RideHud::DropZoneFormat)
        .field("PassengersFormat", &RideHud::PassengersFormat)
        .field("PostFormat", &RideHud::PostFormat)
        .field("GatePassedMessage", &RideHud::GatePassedMessage)
        .field("LastGateMessage", &RideHud::LastGateMessage)
        .field("BarrierMessage", &RideHud::BarrierMessage)
        .field("DropOffMessage", &RideHud::DropOffMessage)
        .field("AllDroppedMessage", &RideHud::AllDroppedMessage)
        .field("HandOverMessage", &RideHud::HandOverMessage)
        .field("HandOverMessages", &RideHud::HandOverMessages)
        .field("MessageSeconds", &RideHud::MessageSeconds)
        .internal("lastGatePassed", &RideHud::lastGatePassed_);
    d.method("Say", &RideHud::Say)
        .method("GatePassed", &RideHud::GatePassed)
        .method("BarrierHit", &RideHud::BarrierHit)
        .method("PassengerDropped", &RideHud::PassengerDropped)
        .method("HandedOver", &RideHud::HandedOver);
}

}  // namespace game
