#include "game/ride/RideHud.h"

#include <algorithm>
#include <cmath>

#include "game/flow/GameManager.h"
#include "game/ride/MyPathManager.h"
#include "game/ride/PassangerManager.h"

namespace game {

platform::Ref<RideHud> RideHud::_instance;

std::string fillIn(const std::string& format, int a, int b, int c) {
    std::string out;
    const int values[3] = {a, b, c};
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' && format[i + 1] <= '2') {
            out += std::to_string(values[format[i + 1] - '0']);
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
    if (messageUntil_ >= 0 && world().time() >= messageUntil_) {
        messageUntil_ = -1;
        if (platform::SceneObject* box = MessageBox.get()) box->setActive(false);
    }
    // the next gate, and after the last one the drop zone, with its distance from the car
    if (platform::Text* label = GateText.get()) {
        label->text.clear();
        const MyPathManager* route = MyPathManager::_instance.get();
        const platform::SceneObject* car = Vehicle.get();
        if (route && route->isActiveAndEnabled() && car && route->co > 0) {
            const platform::Vec3 here = car->transform().position();
            if (!lastGatePassed_) {
                if (const platform::Transform* gate = route->Target.get()) {
                    const int metres = static_cast<int>(std::lround(platform::Vec3::distance(here, gate->position())));
                    label->text = fillIn(GateFormat, route->count + 1, route->co, metres);
                }
            } else if (const platform::SceneObject* drop = world().findWithTag("Drop")) {
                const int metres = static_cast<int>(std::lround(platform::Vec3::distance(here, drop->transform().position())));
                label->text = fillIn(DropZoneFormat, metres);
            }
        }
    }
    if (platform::SceneObject* box = GateBox.get()) box->setActive(GateText && !GateText->text.empty());
    // an escort: the passengers still to drop
    if (platform::Text* label = PassengerText.get()) {
        label->text.clear();
        const PassangerManager* pm = PassangerManager::_instance.get();
        const GameManager* gm = GameManager::instance.get();
        const int32_t n = gm ? gm->Levelno : -1;
        if (pm && pm->isActiveAndEnabled() && n >= 0 && static_cast<size_t>(n) < pm->TotalPassangers.size())
            label->text = fillIn(PassengersFormat, std::max(0, pm->TotalPassangers[static_cast<size_t>(n)] - pm->total));
    }
    if (platform::SceneObject* box = PassengerBox.get()) box->setActive(PassengerText && !PassengerText->text.empty());
}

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

void RideHud::Say(const std::string& text) {
    if (platform::Text* label = MessageText.get()) label->text = text;
    if (platform::SceneObject* box = MessageBox.get()) box->setActive(true);
    messageUntil_ = world().time() + MessageSeconds;
}

void RideHud::describe(platform::TypeBuilder<RideHud>& d) {
    d.staticField("_instance", &RideHud::_instance);
    d.field("Vehicle", &RideHud::Vehicle)
        .field("GateText", &RideHud::GateText)
        .field("PassengerText", &RideHud::PassengerText)
        .field("GateBox", &RideHud::GateBox)
        .field("PassengerBox", &RideHud::PassengerBox)
        .field("MessageBox", &RideHud::MessageBox)
        .field("MessageText", &RideHud::MessageText)
        .field("GateFormat", &RideHud::GateFormat)
        .field("DropZoneFormat", &RideHud::DropZoneFormat)
        .field("PassengersFormat", &RideHud::PassengersFormat)
        .field("GatePassedMessage", &RideHud::GatePassedMessage)
        .field("LastGateMessage", &RideHud::LastGateMessage)
        .field("BarrierMessage", &RideHud::BarrierMessage)
        .field("DropOffMessage", &RideHud::DropOffMessage)
        .field("AllDroppedMessage", &RideHud::AllDroppedMessage)
        .field("MessageSeconds", &RideHud::MessageSeconds)
        .internal("lastGatePassed", &RideHud::lastGatePassed_);
    d.method("Say", &RideHud::Say).method("GatePassed", &RideHud::GatePassed).method("BarrierHit", &RideHud::BarrierHit)
        .method("PassengerDropped", &RideHud::PassengerDropped);
}

}  // namespace game
