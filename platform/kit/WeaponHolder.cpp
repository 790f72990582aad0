#include "platform/kit/WeaponHolder.h"

#include "platform/kit/ShootingKit.h"
#include "platform/ui/Bindings.h"

namespace platform {

void WeaponHolder::onEnabled() { ShootingKit::of(world()).setWeaponHolder(this); }

void WeaponHolder::addShootListener(Component& owner, std::function<void()> listener) {
    listeners_.push_back({Ref<Component>(&owner), std::move(listener)});
}

bool WeaponHolder::fire() {
    bool fired = false;
    if (Rifle* gun = currentGun.get()) {
        fired = gun->fire();
    } else {
        sceneFault("currentGun", "no gun to hand the fire request to");
    }
    // The shooting event follows every fire request, hit or miss. A listener whose owner is gone
    // is dropped: a removed animal hears no more shots.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return !l.owner; }),
                     listeners_.end());
    auto heard = listeners_;  // a listener may add listeners
    for (auto& l : heard)
        if (l.owner) l.fn();
    runBindings(*this, onShoot, "onShoot");
    return fired;
}

void WeaponHolder::describe(TypeBuilder<WeaponHolder>& d) {
    d.engine().field("currentGun", &WeaponHolder::currentGun).field("onShoot", &WeaponHolder::onShoot);
    d.method("fire", &WeaponHolder::fire);
}

}  // namespace platform
