// The sniper-shooting kit: the world's kit state (the rifle in use and whether its scope is
// zoomed, one flag for all of it), and the rifle with its scope zoom toggle.
#pragma once

#include "platform/core/World.h"
#include "platform/reflect/Describe.h"

namespace platform {

class Rifle;

/// The kit's state of one world. `scopeZoomed` is the kit's class-wide flag: it tells whether
/// the scope of the rifle in use is zoomed.
class ShootingKit final : public Service {
public:
    static ShootingKit& of(World& w);

    bool scopeZoomed() const { return scopeZoomed_; }
    void setScopeZoomed(bool z) { scopeZoomed_ = z; }
    /// The rifle instance the kit's toggles act on (the last one enabled).
    Rifle* rifle() const { return rifle_.get(); }
    void setRifle(Rifle* r) { rifle_ = Ref<Rifle>(r); }
    /// The kit's zoom toggle on its rifle instance; without a rifle it only clears the flag.
    void toggleZoom();

private:
    bool scopeZoomed_ = false;
    Ref<Rifle> rifle_;
};

class Rifle : public Component {
public:
    float zoomFieldOfView = 10;   ///< degrees through the scope
    float normalFieldOfView = 60;

    /// Into the scope view, or out of it; sets the kit's zoomed flag to match.
    void toggleZoom();
    bool zoomed() const;
    float fieldOfView() const { return zoomed() ? zoomFieldOfView : normalFieldOfView; }

    void onEnabled() override;
    static void describe(TypeBuilder<Rifle>& d);
};

}  // namespace platform
