#include "game/hunt/MyFollowBullet.h"

#include <algorithm>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/hunt/Hit_Body.h"
#include "platform/camera/Camera.h"
#include "platform/kit/Kit.h"

namespace game {

using platform::Ref;
using platform::SceneObject;
using platform::Vec3;

void MyFollowBullet::OnBulletFire() {
    platform::SceneObject* bullet = world().findWithTag("Bullet");
    if (!bullet) return;  // no bullet in flight: the rig keeps its target
    Target = platform::Ref<platform::SceneObject>(bullet);
    auto* rig = getComponent<platform::FollowCamera>();
    if (rig) {
        rig->setTarget(Target);
    } else {
        sceneFault("OnBulletFire", "no follow camera rig on this object; nothing follows the bullet");
    }
    if (KillCamDistance <= 0 || m_following || !rig) return;
    // the bullet of this very shot (an older one may still be in the air), if the gun fired
    const auto& events = platform::ShootingKit::of(world()).events();
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->kind != platform::ShotEvent::Kind::Fired) continue;
        SceneObject* fresh = it->object.get();
        if (fresh && it->time == world().time() && longKillShot(*fresh)) {
            if (!getComponent<platform::Camera>()) {
                sceneFault("KillCamDistance", "no camera on this object to show the bullet's flight");
                return;
            }
            startSequence(KillCam(Ref<SceneObject>(fresh)));
        }
        return;
    }
}

bool MyFollowBullet::longKillShot(const SceneObject& bullet) const {
    platform::Rifle* rifle = platform::ShootingKit::of(world()).rifle();
    auto* b = bullet.getComponent<platform::Bullet>();
    if (!rifle || !rifle->zoomed() || !b) return false;
    platform::RaycastHit hit;
    if (!b->predictHit(hit) || !hit.collider) return false;
    if (Vec3::distance(b->startPoint, hit.point) < KillCamDistance) return false;
    auto* part = hit.collider->object().getComponent<Hit_Body>();
    platform::DamageManager* holder = part ? part->damageManage.get() : nullptr;
    if (!holder || holder->hitPoints <= 0 || holder->hitPoints - part->damageFrom(*b) >= 1) return false;
    // Only the quarry's fall is worth the ride: the wrong animal fails the level, and a level
    // already lost (or about to be, by an earlier wrong kill) has nothing to celebrate.
    if (!holder->object().compareTag("Hunt")) return false;
    const GameManager* gm = GameManager::instance.get();
    return !gm || (!gm->isFail && !gm->intruptComp);
}

platform::Sequence MyFollowBullet::KillCam(Ref<SceneObject> bullet) {
    setFollowing(true);
    platform::Rifle* rifle = platform::ShootingKit::of(world()).rifle();
    const bool scoped = rifle && rifle->zoomed();
    if (scoped) rifle->toggleZoom();  // the scope's lens is the rifle's, not this camera's
    // start right behind the bullet, where the rig will hold it
    if (auto* rig = getComponent<platform::FollowCamera>(); rig && bullet) {
        const platform::Transform& bt = bullet->transform();
        Vec3 back = bt.forward();
        back.y = 0;
        back = back.sqrLength() > 0 ? back.normalized() : Vec3::forward();
        transform().setPosition(bt.position() - back * rig->distance + Vec3{0, rig->height, 0});
        transform().lookAt(bt.position());
    }
    if (auto* cam = getComponent<platform::Camera>()) cam->setEnabled(true);
    // the crosshair is the scope's and the rifle's, not the bullet camera's
    GameManager* gm = GameManager::instance.get();
    if (SceneObject* sight = gm ? gm->FPSPanal.get() : nullptr; sight && sight->activeSelf()) {
        sight->setActive(false);
        m_hiddenSight = Ref<SceneObject>(sight);
    }
    // Slow motion only over a running game: a paused one (or one slowed by something else) is
    // left as it is, and a pause that comes meanwhile is not undone.
    const bool slowed = SlowMotion > 0 && SlowMotion < 1 && world().timeScale() == 1.0f;
    if (slowed) world().setTimeScale(SlowMotion);
    m_skip = false;
    const double start = world().realTime();
    while (bullet && !m_skip && world().realTime() - start < kMaxFollowSeconds) co_await platform::nextFrame();
    if (slowed && world().timeScale() == SlowMotion) world().setTimeScale(1);
    const double landed = world().realTime();
    while (!m_skip && world().realTime() - landed < HoldTime) co_await platform::nextFrame();
    if (auto* cam = getComponent<platform::Camera>()) cam->setEnabled(false);
    showSight();
    // back to the scope, if the level still runs; a pause meanwhile gives it back on resuming
    gm = GameManager::instance.get();
    rifle = platform::ShootingKit::of(world()).rifle();
    if (scoped && rifle && rifle->isActiveAndEnabled() && !rifle->zoomed() && (!gm || (!gm->isComp && !gm->isFail))) {
        if (world().timeScale() >= 0.5f) rifle->toggleZoom();
        else if (gm) gm->scopeOnResume = true;
    }
    setFollowing(false);
    m_skip = false;
}

namespace {
/// The rigs of one world riding a bullet now. Handles, not a count: a rig destroyed mid-ride reads
/// empty, and a copy made mid-ride (its flag copied with it) was never entered.
struct RidingRigs : platform::Service {
    std::vector<Ref<MyFollowBullet>> rigs;
};
}  // namespace

bool MyFollowBullet::anyFollowing(const platform::World& world) {
    const RidingRigs* riding = world.findService<RidingRigs>();
    if (!riding) return false;
    return std::any_of(riding->rigs.begin(), riding->rigs.end(), [](const Ref<MyFollowBullet>& r) {
        const MyFollowBullet* rig = r.get();
        return rig && rig->m_following;
    });
}

void MyFollowBullet::setFollowing(bool on) {
    m_following = on;
    platform::World& w = world();
    auto* riding = w.findService<RidingRigs>();
    if (!riding) {
        if (!on) return;
        riding = &w.addService<RidingRigs>();
    }
    auto& rigs = riding->rigs;
    std::erase_if(rigs, [this](const Ref<MyFollowBullet>& r) { return !r || r.get() == this; });
    if (on) rigs.emplace_back(this);
}

void MyFollowBullet::Skip() {
    if (m_following) m_skip = true;
}

void MyFollowBullet::showSight() {
    if (SceneObject* sight = m_hiddenSight.get(); sight && !sight->activeSelf()) sight->setActive(true);
    m_hiddenSight = nullptr;
}

void MyFollowBullet::onDisabled() {
    if (!m_following) return;
    setFollowing(false);
    showSight();
    if (auto* cam = getComponent<platform::Camera>()) cam->setEnabled(false);
    if (world().timeScale() == SlowMotion) world().setTimeScale(1);
}

void MyFollowBullet::describe(platform::TypeBuilder<MyFollowBullet>& d) {
    d.field("Target", &MyFollowBullet::Target)
        .field("KillCamDistance", &MyFollowBullet::KillCamDistance)
        .field("SlowMotion", &MyFollowBullet::SlowMotion)
        .field("HoldTime", &MyFollowBullet::HoldTime)
        .internal("m_following", &MyFollowBullet::m_following);
    d.method("OnBulletFire", &MyFollowBullet::OnBulletFire)
        .method("following", &MyFollowBullet::following)
        .method("Skip", &MyFollowBullet::Skip);
}

}  // namespace game
