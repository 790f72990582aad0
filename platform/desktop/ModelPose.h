// How a model of parts moves on the desktop, from its state machine's parameters: "Walk" and
// "Run" swing the leg groups (faster and wider when running) and flap the "wing_" groups, "Die"
// tips the model over onto its side over half a second and leaves it there, "Attack" lunges the
// body and the head forward. Each drawn object keeps its own motion state, keyed by its handle
// anchor, dropped once the object is gone or no longer drawn.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/core/Mesh.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/desktop/Matrix.h"

namespace platform::desktop {

struct Motion {
    bool walk = false, run = false, die = false, attack = false;
    bool frozen = false;  ///< the state machine is disabled: the pose holds
};

struct PoseState {
    double gaitPhase = 0;  ///< radians of the stride cycle
    float stride = 0;      ///< swing amplitude in degrees, easing toward the gait's
    float strideRate = 0;  ///< cycles per second, easing with it
    double flapPhase = 0;
    float flap = 0;          ///< wing amplitude in degrees
    float dying = -1;        ///< seconds since "Die" went up; negative while alive
    double attackPhase = 0;  ///< radians of the lunge cycle
    float lunge = 0;         ///< 0..1, easing in while attacking
};

/// Advance a motion state by `dt` seconds of game time.
void advancePose(PoseState& s, const Motion& m, float dt);

/// The degrees the model has tipped over (0 standing, 90 lying on its side).
float tipAngle(const PoseState& s);

/// How far the model reaches to its right (+x) and how tall it stands: the fall pivots on the
/// line where its right side meets the ground.
struct ModelExtent {
    float right = 0.5f;
    float height = 1;
};
ModelExtent extentOf(const Mesh& mesh);

/// The whole model's motion in its own space: the fall onto its side (about its foot line on
/// the right), the lunge forward, the bob of the run.
Mat4 modelMotion(const PoseState& s, const ModelExtent& e);
/// One part's motion in the model's space, applied before the part's own placement.
Mat4 partMotion(const Mesh::Part& part, const PoseState& s);
/// The part's own placement: offset, rotation (Euler degrees), size.
Mat4 partPlacement(const Mesh::Part& part);

/// The motion states of the drawn objects.
class Animator {
public:
    /// The state of an object (made on first use); marks it as drawn this frame.
    PoseState& stateFor(SceneObject& object);
    /// Forget the states of objects that are gone or were not drawn since the last sweep.
    void sweep();
    size_t size() const { return states_.size(); }

private:
    struct Entry {
        Ref<SceneObject> object;  // holds the anchor, so its address is not reused while kept
        uint64_t order = 0;
        PoseState state;
        bool seen = false;
    };
    std::unordered_map<const detail::Anchor*, Entry> states_;
};

}  // namespace platform::desktop
