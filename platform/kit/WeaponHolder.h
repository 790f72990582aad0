#pragma once

#include <functional>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/kit/Rifle.h"
#include "platform/ui/Widgets.h"

namespace platform {

/// Holds the current gun. Every fire request goes to the gun, then the shooting event is raised,
/// hit or miss: listeners (animals hear every shot) and the scene's bindings (`onShoot`).
class WeaponHolder : public Component {
public:
    Ref<Rifle> currentGun;
    std::vector<ButtonBinding> onShoot;  ///< scene bindings run on every shot (the bullet camera)

    /// A fire request. Returns whether the gun fired.
    bool fire();
    /// Listen to the shooting event. The listener is dropped once `owner` is destroyed.
    void addShootListener(Component& owner, std::function<void()> listener);
    size_t listeners() const { return listeners_.size(); }

    void onEnabled() override;
    static void describe(TypeBuilder<WeaponHolder>& d);

private:
    struct Listener {
        Ref<Component> owner;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
};

}  // namespace platform
