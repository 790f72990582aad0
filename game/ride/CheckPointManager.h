// The driven vehicle's contact handler: checkpoints advance the route, barriers wear down its
// health bar (the third contact ends the level), and the drop zone hands the player over to the
// rifle five seconds later, with the second jungle music: the hunter stands beside the car and
// is told what to do now.
#pragma once

#include <vector>

#include "platform/core/Describe.h"
#include "platform/ui/Widgets.h"

namespace game {

class CheckPointManager : public platform::Component {
public:
    platform::Ref<platform::Transform> arrow;
    platform::Ref<platform::Transform> trans;
    float check = 0;
    std::vector<platform::Ref<platform::SceneObject>> DancingChick;
    platform::Ref<platform::Slider> HealthSlider;
    platform::Ref<platform::Image> FillHealthImage;
    platform::Ref<platform::SceneObject> MainCamra;
    std::vector<platform::Ref<platform::SceneObject>> Cameras;
    platform::Ref<platform::SceneObject> CamRot;
    platform::Ref<platform::SceneObject> resto;

    void onContact(const platform::Contact& contact) override;
    void onTriggerEnter(const platform::TriggerEvent& trigger) override;
    /// Five seconds after the drop zone: the rifle's controls and player on, the vehicle's off.
    platform::Sequence AfterDrop();
    static void describe(platform::TypeBuilder<CheckPointManager>& d);

private:
    /// Put the hunter on foot beside the car, facing the way `facing` looks (the level's start
    /// point: where the hunt is), or where the car faces without one.
    void standBesideCar(platform::SceneObject& hunter, const platform::Transform* facing);
    int32_t CurrentHealth = 100;
    int32_t maxDamage = 34;
};

}  // namespace game
