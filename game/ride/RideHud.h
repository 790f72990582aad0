// What the driver reads on the car's panel: the next gate (its number and distance, then the
// drop zone's), the passengers still to drop on an escort and the distance to the nearest post
// still waiting, an arrow at the screen's edge that
// points to where to drive next (the next gate, the drop zone once the gates are done, the
// nearest post still waiting for its passenger) while that place is out of view, and a short
// message when a gate is passed, a barrier hit, a passenger dropped off or the hunter is out of
// the car. The texts are scene data; `{0}`, `{1}` and `{2}` in them take the numbers.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/ui/Widgets.h"

namespace game {

class MyPathManager;

class RideHud : public platform::Component {
public:
    static platform::Ref<RideHud> _instance;

    platform::Ref<platform::SceneObject> Vehicle;
    platform::Ref<platform::Text> GateText;
    platform::Ref<platform::Text> PassengerText;
    platform::Ref<platform::SceneObject> GateBox;       ///< shown while there is a gate to tell
    platform::Ref<platform::SceneObject> PassengerBox;  ///< shown on an escort
    platform::Ref<platform::SceneObject> MessageBox;    ///< shown while a message is up
    platform::Ref<platform::Text> MessageText;
    /// The pointer at the screen's edge (a UI rectangle whose image points down when unturned).
    platform::Ref<platform::SceneObject> Arrow;
    float ArrowMarginX = 0.06f;  ///< how far in from the screen's sides it stays, as a share
    float ArrowMarginY = 0.14f;  ///< and from its top and bottom
    std::string GateFormat = "GATE {0} OF {1}  {2} M";
    std::string DropZoneFormat = "DROP ZONE  {0} M";
    std::string PassengersFormat = "PASSENGERS TO DROP: {0}";
    /// The same while a post still waits for its ranger: {0} to drop, {1} metres to the nearest
    /// such post (as the gates tell theirs). Empty: `PassengersFormat` throughout.
    std::string PostFormat = "{0} TO DROP  {1} M";
    std::string GatePassedMessage = "GATE PASSED";
    std::string LastGateMessage = "LAST GATE! ON TO THE DROP ZONE";
    std::string BarrierMessage = "BARRIER HIT! CAR AT {0}%";
    std::string DropOffMessage = "PASSENGER DROPPED OFF! {0} TO GO";
    std::string AllDroppedMessage = "ALL PASSENGERS DROPPED OFF!";
    std::string HandOverMessage = "OUT OF THE CAR: THE HUNT IS ON FOOT";
    /// By level: what the hunter is to do once out of the car (an empty one: `HandOverMessage`).
    std::vector<std::string> HandOverMessages;
    float MessageSeconds = 2.5f;

    void onEnabled() override;
    void onFrame() override;

    /// The vehicle passed the route's current gate (before the route moved on).
    void GatePassed(int32_t gate, int32_t gates);
    /// A barrier left the car with this much health (of 100).
    void BarrierHit(int32_t health);
    /// A passenger was dropped off; this many are still to drop.
    void PassengerDropped(int32_t left);
    /// The hunter is out of the car: say what the level asks of him now.
    void HandedOver();
    /// Where the driver is to go next, if anywhere: the current gate, the drop zone after the
    /// last gate, or on an escort the nearest post still waiting for its passenger.
    bool nextGoal(platform::Vec3& goal) const;
    /// Show a message for `MessageSeconds` of game time.
    void Say(const std::string& text);

    static void describe(platform::TypeBuilder<RideHud>& d);

private:
    void pointArrow();
    bool lastGatePassed_ = false;
    double messageUntil_ = -1;
};

/// `format` with `{0}`, `{1}`, `{2}` replaced by the numbers given.
std::string fillIn(const std::string& format, int a, int b = 0, int c = 0);

}  // namespace game
