/*
 * Chooses a model's clip from the animation input, moves it through time and turns it into a pose.
 * update() picks the clip, starts a fade when it changes and advances the tracks; pose() then
 * samples them and blends while the fade runs. follow() carries the state over to another model. A
 * track with clip -1 shows the rest pose.
 */
#include "platform/model/ModelAnimator.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool clipLoops(const std::string& name) { return name != "Die" && name != "Fire"; }

// Each state lists its clips in order of preference, so a model without Run walks instead. Death
// has no substitute and gives -1 if there is no Die.
int ModelAnimator::choose(const ModelData& model, const AnimationInput& in, bool died) {
    auto first = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (int c = model.findClip(n); c >= 0) return c;
        return -1;
    };
    if (!in.driven) {
        if (!in.fixedClip.empty())
            if (int c = model.findClip(in.fixedClip); c >= 0) return c;
        return first({"Idle"});
    }
    if (died || in.die) return first({"Die"});
    if (in.attack) return first({"Attack", "Idle"});
    if (in.run) return first({"Run", "Walk", "Idle"});
    if (in.walk) return first({"Walk", "Idle"});
    return first({"Idle"});
}

void ModelAnimator::advance(const ModelData& model, Track& t, float dt) {
    if (t.clip < 0) return;
    const float d = model.clips[static_cast<size_t>(t.clip)].duration;
    t.time += static_cast<double>(dt) * t.rate;
    // A clip without length stays at 0, since fmod by zero would give NaN.
    if (d <= 0) {
        t.time = 0;
    } else if (t.loop) {
        t.time = std::fmod(t.time, static_cast<double>(d));
        if (t.time < 0) t.time += d;
    } else {
        t.time = std::min(t.time, static_cast<double>(d));
    }
}

void ModelAnimator::update(const ModelData& model, const Model* info, const AnimationInput& in, float dt) {
    // Death is remembered, so a driven model stays dead after the input stops saying so.
    if (in.driven && in.die) died_ = true;
    const int want = choose(model, in, died_);
    if (!started_ || want != current_.clip) {
        const bool wasGait = current_.clip >= 0 && (model.clips[static_cast<size_t>(current_.clip)].name == "Walk" ||
                                                    model.clips[static_cast<size_t>(current_.clip)].name == "Run");
        Track next;
        next.clip = want;
        if (want >= 0) {
            const ModelClip& c = model.clips[static_cast<size_t>(want)];
            next.loop = clipLoops(c.name);
            // from one gait to the other the stride goes on where it was
            if (wasGait && (c.name == "Walk" || c.name == "Run")) {
                const float d0 = model.clips[static_cast<size_t>(current_.clip)].duration;
                // Keeps the fraction of the stride: 0.25 s into a 1 s walk becomes 0.2 s into a
                // 0.8 s run.
                if (d0 > 0) next.time = current_.time / d0 * c.duration;
            }
        }
        if (started_) {
            // a change in the middle of a fade starts from whichever clip showed more
            previous_ = fade_ >= 0.5f ? current_ : previous_;
            fade_ = 0;
        } else {
            fade_ = 1;
        }
        current_ = next;
        started_ = true;
    }
    // A clip change above still registers while frozen, but neither time nor fade moves.
    if (in.frozen || dt <= 0) return;
    current_.rate = 1;
    if (current_.clip >= 0) {
        const std::string& name = model.clips[static_cast<size_t>(current_.clip)].name;
        const Model::Clip* listed = info ? info->clip(name) : nullptr;
        // Matches the steps to the ground: a clip listed at speed 2 on a body moving at 3 plays
        // 1.5 times as fast, within the limits.
        if (listed && listed->speed > 0 && in.groundSpeed >= 0)
            current_.rate = std::clamp(in.groundSpeed / listed->speed, kMinRate, kMaxRate);
    }
    advance(model, current_, dt);
    if (fade_ < 1) {
        advance(model, previous_, dt);
        fade_ = std::min(1.0f, fade_ + dt / kFadeSeconds);
    }
}

void ModelAnimator::follow(const ModelAnimator& other, const ModelData& from, const ModelData& to) {
    auto map = [&](Track t) {
        // Clip numbers differ between models, so clips are matched by name.
        t.clip = t.clip >= 0 && static_cast<size_t>(t.clip) < from.clips.size()
                     ? to.findClip(from.clips[static_cast<size_t>(t.clip)].name)
                     : -1;
        return t;
    };
    current_ = map(other.current_);
    previous_ = map(other.previous_);
    fade_ = other.fade_;
    died_ = other.died_;
    started_ = other.started_;
}

void ModelAnimator::pose(const ModelData& model, Pose& out) {
    auto sample = [&](const Track& t, Pose& p) {
        if (t.clip < 0) restPose(model, p);
        else sampleClip(model, model.clips[static_cast<size_t>(t.clip)], static_cast<float>(t.time), p);
    };
    if (fade_ >= 1) {
        sample(current_, out);
        return;
    }
    sample(previous_, a_);
    sample(current_, b_);
    // eased, so the change neither starts nor stops with a jolt
    const float w = fade_ * fade_ * (3 - 2 * fade_);
    // A fade of 0.25 gives a weight of about 0.16.
    blendPoses(a_, b_, w, out);
}

}  // namespace platform
