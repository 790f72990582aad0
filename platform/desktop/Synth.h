// The game's sounds, made rather than recorded: each clip of the content names what it is
// ("tone 220", "click", "call 520", "call 400 howl", "call 180 trumpet", "music 110 minor") and is
// synthesised once, as mono samples of its length. The mixer plays them: one voice per audio
// source, looping or not, at the source's volume, all silent (and held) while the listener is
// paused. Both are plain code, without a device: the SDL back end feeds the mixer to the sound
// card, the tests listen to it directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::desktop {

using Samples = std::vector<float>;

/// Mono samples at `rate` for `seconds`. An empty or unknown description gives silence.
Samples synthesize(const std::string& description, float seconds, int rate);

class Mixer {
public:
    explicit Mixer(int rate) : rate_(rate) {}

    /// Start (or restart) the voice of `key` with these samples, from sample `from` (a sound
    /// that was made late joins where it would be by now).
    void play(const void* key, std::shared_ptr<const Samples> samples, bool loop, float volume, size_t from = 0);
    /// Fade the voice of `key` out over a few milliseconds (no click), then drop it.
    void stop(const void* key);
    void setVolume(const void* key, float volume);
    /// While paused the output is silent and every voice holds its place.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    bool playing(const void* key) const;
    size_t voices() const { return voices_.size(); }

    /// Mix `frames` stereo frames (interleaved left, right) into `out`, replacing its contents.
    void mix(float* out, size_t frames);

private:
    struct Voice {
        const void* key;
        std::shared_ptr<const Samples> samples;
        size_t pos = 0;
        bool loop = false;
        float volume = 1;
        float gain = 0;        // ramps toward the volume, so starts and changes do not click
        bool stopping = false;
    };
    int rate_;
    bool paused_ = false;
    float master_ = 0.8f;
    std::vector<Voice> voices_;
};

}  // namespace platform::desktop
