/*
 * Keeps the named state behind animation and advances clips by the frame's time; nothing here
 * draws. A state machine holds booleans, and only its declared parameters can be set. A clip
 * player holds a current clip, at most one fade target and a queue: play, crossFade and playQueued
 * change these on request, then onFrame ends fades and takes queued clips. A request to set or
 * play an undeclared name changes neither and is warned about.
 */
#include "platform/anim/Animation.h"

#include <algorithm>

namespace platform {

void StateMachine::onCreated() {
    for (auto& p : parameters) values_.try_emplace(p, false);
}

bool StateMachine::hasParameter(const std::string& name) const {
    return std::find(parameters.begin(), parameters.end(), name) != parameters.end();
}

void StateMachine::setBool(const std::string& name, bool value) {
    if (!hasParameter(name)) {
        world().warnings().warn("StateMachine " + object().path() + " " + name,
                                "StateMachine on " + object().path() + " has no parameter \"" + name +
                                    "\"; add it to its parameters in the scene data");
        return;
    }
    // A parameter added to the list after onCreated has no entry yet, so it gets one here. It
    // starts false, so setting it to false first does not count as a change.
    auto [it, inserted] = values_.try_emplace(name, false);
    if (it->second != value) ++changes_;
    it->second = value;
}

bool StateMachine::getBool(const std::string& name) const {
    auto it = values_.find(name);
    return it != values_.end() && it->second;
}

void StateMachine::describe(TypeBuilder<StateMachine>& d) {
    d.engine().field("parameters", &StateMachine::parameters);
    d.method("setBool", &StateMachine::setBool).method("getBool", &StateMachine::getBool);
}

bool ClipPlayer::known(const std::string& clip) {
    if (std::find(clips.begin(), clips.end(), clip) != clips.end()) return true;
    world().warnings().warn(
        "ClipPlayer " + object().path() + " " + clip,
        "ClipPlayer on " + object().path() + " has no clip \"" + clip + "\"; the request is ignored");
    return false;
}

void ClipPlayer::onEnabled() {
    if (playAutomatically && current_.empty() && !defaultClip.empty()) play(defaultClip);
}

void ClipPlayer::play(const std::string& clip) {
    if (!known(clip)) return;
    current_ = clip;
    // Only the fade is dropped; clips already queued survive a direct play.
    target_.clear();
    fadeLeft_ = 0;
    elapsed_ = 0;
}

void ClipPlayer::crossFade(const std::string& clip, float fadeLength) {
    ++crossFades_;
    if (!known(clip)) return;
    // Asking for the current clip during a fade away from it is not caught here: the fade turns
    // round and takes its full length back.
    if (clip == current_ && target_.empty()) return;  // already there
    if (clip == target_) return;                      // already fading to it
    if (current_.empty() || fadeLength <= 0) {
        play(clip);
        return;
    }
    target_ = clip;
    fadeLeft_ = fadeLength;
}

void ClipPlayer::playQueued(const std::string& clip) {
    if (!known(clip)) return;
    if (current_.empty()) {
        play(clip);
    } else {
        queue_.push_back(clip);
    }
}

bool ClipPlayer::isPlaying(const std::string& clip) const { return current_ == clip || target_ == clip; }

void ClipPlayer::onFrame() {
    float dt = world().deltaTime();
    elapsed_ += dt;
    if (!target_.empty()) {
        fadeLeft_ -= dt;
        if (fadeLeft_ <= 0) {
            current_ = target_;
            target_.clear();
            elapsed_ = 0;
        }
    }
    // A looping clip holds the queue back until loop is turned off. The clock restarts when a fade
    // ends, so with a clipLength of 1 and a fade of 0.3 a queued clip starts about 1.3 seconds
    // after the cross-fade began.
    if (!queue_.empty() && target_.empty() && (!loop || current_.empty()) && elapsed_ >= clipLength) {
        current_ = queue_.front();
        queue_.pop_front();
        elapsed_ = 0;
    }
}

void ClipPlayer::describe(TypeBuilder<ClipPlayer>& d) {
    d.engine()
        .field("clips", &ClipPlayer::clips)
        .field("clipLength", &ClipPlayer::clipLength)
        .field("loop", &ClipPlayer::loop)
        .field("defaultClip", &ClipPlayer::defaultClip)
        .field("playAutomatically", &ClipPlayer::playAutomatically);
    d.method("play", &ClipPlayer::play).method("playQueued", &ClipPlayer::playQueued);
}

}  // namespace platform
