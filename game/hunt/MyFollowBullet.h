// Turns the follow camera rig on the same object toward the bullet once a shot has been fired.
// On a long kill shot through the scope it also shows the rig's view: the camera rides behind the
// bullet in slow motion to the animal, watches it fall, and hands the view back to the scope.
// Only a quarry's kill is ridden: the wrong animal's, or any shot of a level that is lost, is not.
#pragma once

#include "platform/core/Describe.h"
#include "platform/time/Sequence.h"

namespace game {

class MyFollowBullet : public platform::Component {
public:
    platform::Ref<platform::SceneObject> Target;
    float KillCamDistance = 0;  ///< a kill shot through the scope from at least this far is followed; 0: never
    float SlowMotion = 1;       ///< the time scale while a followed bullet flies (1: none)
    float HoldTime = 1.5f;      ///< real seconds the view stays after the bullet lands

    /// Bound by the scene to the shooting event.
    void OnBulletFire();
    /// The player cuts the ride short (a click, Space, Escape): the view, the time scale and the
    /// scope come back on the next frame, as when the hold ends. Nothing while no shot is followed.
    void Skip();
    /// The rig's view is showing a followed shot.
    bool following() const { return m_following; }
    /// Some rig of `world` is showing a followed shot now (the score overlay moves its kill line
    /// for it each frame: the world keeps handles to the rigs riding, not a search of the scene).
    /// Another world's rides, and a rig destroyed or copied mid-ride, never count.
    static bool anyFollowing(const platform::World& world);
    /// Switched off mid-flight: the view and the time scale go back to the player's.
    void onDisabled() override;
    static void describe(platform::TypeBuilder<MyFollowBullet>& d);

    static constexpr double kMaxFollowSeconds = 4;  ///< real seconds a followed bullet is ridden at most

private:
    /// Whether the shot `bullet` just fired is one to follow: through the scope, from far enough,
    /// and, as its flight looks now, onto an animal part whose damage ends the animal.
    bool longKillShot(const platform::SceneObject& bullet) const;
    platform::Sequence KillCam(platform::Ref<platform::SceneObject> bullet);
    void showSight();
    void setFollowing(bool on);
    bool m_following = false;
    bool m_skip = false;
    platform::Ref<platform::SceneObject> m_hiddenSight;  // the crosshair panel, hidden while the bullet is ridden
};

}  // namespace game
