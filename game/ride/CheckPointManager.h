// The driven vehicle's contact handler: checkpoints advance the route, barriers wear down its
// health bar (the third contact ends the level), and the drop zone hands the player over to the
// rifle five seconds later, with the second jungle music: the hunter stands beside the car and
// is told what to do now. The bar reads green while the car is whole, amber once it is worn,
// red when one more barrier wrecks it. Once the level has ended (won or lost) the car is let go
// of, brakes to a stop and takes no more damage.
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
    /// The health bar's fill: above `WornBelow` health, at or under it, at or under `CriticalBelow`.
    platform::Color HealthyColor{0.36f, 0.72f, 0.3f, 1};
    platform::Color WornColor{0.96f, 0.68f, 0.18f, 1};
    platform::Color CriticalColor{0.86f, 0.22f, 0.14f, 1};
    int32_t WornBelow = 66;
    int32_t CriticalBelow = 33;

    void onStart() override;
    void onFrame() override;
    void onContact(const platform::Contact& contact) override;
    void onTriggerEnter(const platform::TriggerEvent& trigger) override;
    /// Five seconds after the drop zone: the rifle's controls and player on, the vehicle's off.
    platform::Sequence AfterDrop();
    static void describe(platform::TypeBuilder<CheckPointManager>& d);

private:
    /// Put the hunter on foot beside the car, facing the way `facing` looks (the level's start
    /// point: where the hunt is), or where the car faces without one.
    void standBesideCar(platform::SceneObject& hunter, const platform::Transform* facing);
    /// The bar's value and colour for the health left.
    void showHealth();
    /// The level's closing panel is up (or about to be): nothing the car does counts any more.
    bool levelOver() const;
    /// Take the driver's hands off the wheel: the car brakes and stays where it stops.
    void letGo();
    int32_t CurrentHealth = 100;
    int32_t maxDamage = 34;
};

}  // namespace game
