// Which clip a model plays and how fast: the clips follow the object's state machine ("Die",
// then "Attack", "Run", "Walk", otherwise "Idle"), cross-fading over 0.2 s at each change. A gait
// plays at the object's ground speed over the clip's own speed, so the feet do not slide.
// "Die" plays once and holds its last pose: once an object has died it stays dead, whatever its
// parameters say next (the game pulses "Die" for a moment only).
#pragma once

#include <string>

#include "platform/core/Model.h"
#include "platform/model/Pose.h"

namespace platform {

struct AnimationInput {
    bool walk = false, run = false, die = false, attack = false;
    bool frozen = false;     ///< the state machine is disabled: the pose holds
    float groundSpeed = -1;  ///< metres a second the object moves over the ground; negative: unknown
    /// Without a state machine: the clip to play (a carcass' "Die"); empty: "Idle".
    std::string fixedClip;
    bool driven = true;  ///< a state machine drives the model (else `fixedClip` plays)
};

class ModelAnimator {
public:
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kMinRate = 0.15f, kMaxRate = 3.0f;

    /// Pick the clip for `in`, start a cross-fade when it changed, and advance by `dt` seconds.
    /// `info` (may be null) gives the clips' gait speeds.
    void update(const ModelData& model, const Model* info, const AnimationInput& in, float dt);
    /// The pose now: the clip, or the fade between the last clip and this one.
    void pose(const ModelData& model, Pose& out);

    /// The clip wanted for these parameters, by the model's clips: a missing "Run" falls back to
    /// "Walk", a missing gait or "Attack" to "Idle", and no clip at all to the rest pose (-1).
    static int choose(const ModelData& model, const AnimationInput& in, bool died);

    /// Take the state of `other` (which plays clips of `from`) for clips of the same names in
    /// `to`: the drawn model plays in step with its rig, so what is seen is where the body
    /// colliders are. A clip `to` lacks plays as the rest pose.
    void follow(const ModelAnimator& other, const ModelData& from, const ModelData& to);

    int clip() const { return current_.clip; }
    float rate() const { return current_.rate; }
    double time() const { return current_.time; }
    float fade() const { return fade_; }
    bool dead() const { return died_; }

private:
    struct Track {
        int clip = -1;
        double time = 0;
        float rate = 1;
        bool loop = true;
    };
    static void advance(const ModelData& model, Track& t, float dt);
    Track current_, previous_;
    float fade_ = 1;  ///< weight of the current clip over the previous one
    bool died_ = false;
    bool started_ = false;
    Pose a_, b_;
};

/// Whether a clip of that name loops: all but "Die" and "Fire".
bool clipLoops(const std::string& name);

}  // namespace platform
