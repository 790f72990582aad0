// The game's sounds, made rather than recorded: each clip of the content names what it is
// ("tone 220", "click", "call 520", "call 400 howl", "call 180 trumpet", "music 110 minor",
// "call 520 bleat", "call 90 roar", "call 160 grunt", "call 1400 cry", "gunshot bolt", "bolt",
// "impact earth", "impact flesh", "footfalls 2.2 heavy", "ambience forest" (savanna, snow),
// "engine 30") and is
// synthesised once, as mono samples of its length. The mixer plays them in stereo: one voice per
// audio source, looping or not, and any number of one-shots over it, each at its own gain in
// either ear, all silent (and held) while the listener is paused. A voice may play faster or
// slower than made (an engine's pitch), and the bed under the action (music, ambience) ducks
// under a gunshot. Both are plain code, without a
// device: the SDL back end feeds the mixer to the sound card, the tests listen to it directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::desktop {

using Samples = std::vector<float>;

/// Mono samples at `rate` for `seconds`. An empty or unknown description gives silence.
Samples synthesize(const std::string& description, float seconds, int rate);

/// How loud a voice is in each ear, 0 to 1.
struct Gain {
    float left = 1;
    float right = 1;
};

class Mixer {
public:
    explicit Mixer(int rate) : rate_(rate) {}

    /// Start (or restart) the voice of `key` with these samples, from sample `from` (a sound
    /// that was made late joins where it would be by now).
    void play(const void* key, std::shared_ptr<const Samples> samples, bool loop, Gain gain, size_t from = 0);
    void play(const void* key, std::shared_ptr<const Samples> samples, bool loop, float volume, size_t from = 0) {
        play(key, std::move(samples), loop, Gain{volume, volume}, from);
    }
    /// Play these samples once for `key`, over its voice and its other one-shots, at `scale` of
    /// the key's gain (`gain` until the key's gain is set again).
    void playOneShot(const void* key, std::shared_ptr<const Samples> samples, Gain gain, float scale = 1,
                     size_t from = 0);
    /// Fade the voice of `key` out over a few milliseconds (no click), then drop it; its
    /// one-shots play on.
    void stop(const void* key);
    /// Fade out the voice and the one-shots of `key` (its source is gone).
    void stopAll(const void* key);
    /// The gain of `key`'s voice and one-shots from now on (ramped, no click).
    void setGain(const void* key, Gain gain);
    void setVolume(const void* key, float volume) { setGain(key, {volume, volume}); }
    /// How fast the voice of `key` plays its samples from now on (1: as made; 2: an octave up
    /// and twice as fast), 0.25 to 4.
    void setPitch(const void* key, float pitch);
    /// Whether `key`'s sound is the bed under the action (music, ambience): what `duck` lowers.
    void setBed(const void* key, bool bed);
    /// A loud sound (a gunshot) lowers the bed at once to `level` of its gain, holds it a moment
    /// and brings it back over `seconds`.
    void duck(float level, float seconds);
    /// The bed's gain now, 0 to 1 (1: not ducked).
    float duckLevel() const { return duck_; }
    /// While paused the output is silent and every voice holds its place.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    /// The voice of `key` plays (its one-shots do not count).
    bool playing(const void* key) const;
    /// Anything of `key`'s still sounds.
    bool sounding(const void* key) const;
    size_t voices() const { return voices_.size(); }

    /// Mix `frames` stereo frames (interleaved left, right) into `out`, replacing its contents.
    void mix(float* out, size_t frames);
    /// The loudest sample put out since the last call (0 to 1): what a level meter shows.
    float takePeak();

    static constexpr size_t kMaxOneShots = 48;

private:
    struct Voice {
        const void* key;
        std::shared_ptr<const Samples> samples;
        size_t pos = 0;
        double frac = 0;  // between `pos` and the next sample, when the pitch is not 1
        float pitch = 1;
        bool bed = false;
        bool loop = false;
        bool oneShot = false;
        float scale = 1;  // of the key's gain
        Gain target;      // the gains ramp toward these, so starts and changes do not click
        Gain gain{0, 0};
        bool stopping = false;
    };
    int rate_;
    bool paused_ = false;
    float master_ = 0.8f;
    float peak_ = 0;
    float duck_ = 1;       // the bed's gain now
    float duckRise_ = 0;   // per sample, back toward 1
    size_t duckHold_ = 0;  // samples left at the ducked level before it rises
    std::vector<Voice> voices_;
    std::vector<float> duckCurve_;
};

}  // namespace platform::desktop
