/*
 * Keeps one shooting service per world, created on first use, and records shot events for readers.
 */
#include "platform/kit/ShootingKit.h"

#include <utility>

#include "platform/kit/Rifle.h"

namespace platform {

namespace {
constexpr size_t kKeptEvents = 64;
}  // namespace

ShootingKit& ShootingKit::of(World& w) {
    if (auto* k = w.findService<ShootingKit>()) return *k;
    return w.addService<ShootingKit>();
}

void ShootingKit::report(ShotEvent e, const World& w) {
    // Serials run on when old events are dropped: after 70 reports, 7 to 70 remain.
    e.serial = ++serial_;
    e.time = w.time();
    e.realTime = w.realTime();
    events_.push_back(std::move(e));
    while (events_.size() > kKeptEvents) events_.pop_front();
}

void ShootingKit::toggleZoom() {
    if (Rifle* r = rifle_.get()) {
        r->toggleZoom();
    } else {
        scopeZoomed_ = false;
    }
}

}  // namespace platform
