#include "platform/kit/Kit.h"

namespace platform {

ShootingKit& ShootingKit::of(World& w) {
    if (auto* k = w.findService<ShootingKit>()) return *k;
    return w.addService<ShootingKit>();
}

void ShootingKit::toggleZoom() {
    if (Rifle* r = rifle_.get()) {
        r->toggleZoom();
    } else {
        scopeZoomed_ = false;
    }
}

bool Rifle::zoomed() const { return ShootingKit::of(world()).scopeZoomed() && ShootingKit::of(world()).rifle() == this; }

void Rifle::toggleZoom() {
    ShootingKit& kit = ShootingKit::of(world());
    kit.setRifle(this);
    kit.setScopeZoomed(!kit.scopeZoomed());
}

void Rifle::onEnabled() { ShootingKit::of(world()).setRifle(this); }

void Rifle::describe(TypeBuilder<Rifle>& d) {
    d.engine().field("zoomFieldOfView", &Rifle::zoomFieldOfView).field("normalFieldOfView", &Rifle::normalFieldOfView);
    d.method("toggleZoom", &Rifle::toggleZoom).method("zoomed", &Rifle::zoomed);
}

}  // namespace platform
