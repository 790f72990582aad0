#include "platform/desktop/Synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace platform::desktop {

namespace {

constexpr double kTau = 6.283185307179586;

// A soft envelope: raised-cosine attack and release inside [0, length].
float envelope(double t, double length, double attack, double release) {
    if (t < 0 || t > length) return 0;
    double a = attack > 0 && t < attack ? 0.5 - 0.5 * std::cos(kTau * 0.5 * t / attack) : 1.0;
    double left = length - t;
    double r = release > 0 && left < release ? 0.5 - 0.5 * std::cos(kTau * 0.5 * left / release) : 1.0;
    return static_cast<float>(a * r);
}

// A deterministic noise source (xorshift), so every run sounds the same.
struct Noise {
    uint32_t s = 0x9e3779b9u;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

void normalise(Samples& out, float peak) {
    float m = 0;
    for (float v : out) m = std::max(m, std::fabs(v));
    if (m > 1e-6f)
        for (float& v : out) v *= peak / m;
}

Samples tone(double f, double length, size_t count, int rate) {
    Samples out(count);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        out[i] = 0.5f * envelope(t, length, 0.01, std::min(0.05, length * 0.3)) * static_cast<float>(std::sin(kTau * f * t));
    }
    return out;
}

Samples click(size_t count, int rate) {
    Samples out(count);
    Noise n;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        float decay = static_cast<float>(std::exp(-t / 0.012));
        out[i] = decay * (0.6f * n.next() + 0.4f * static_cast<float>(std::sin(kTau * 1800 * t)));
    }
    normalise(out, 0.5f);
    return out;
}

// An animal's call: a pitched voice with a pitch contour and vibrato. A howl glides up, holds
// and falls with a pure tone; a trumpet is bright and bends up; the plain call rises and falls
// once, growling when it is low.
Samples call(double f, const std::string& kind, double length, size_t count, int rate) {
    Samples out(count);
    Noise n;
    const bool howl = kind == "howl", trumpet = kind == "trumpet";
    const int harmonics = howl ? 3 : trumpet ? 10 : 6;
    const double vibratoRate = howl ? 5.0 : trumpet ? 7.0 : 5.5;
    const double vibratoDepth = howl ? 0.03 : trumpet ? 0.015 : 0.02;
    const bool growl = !howl && !trumpet && f < 200;
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate, u = t / length;
        double contour;
        if (howl) contour = u < 0.4 ? 0.8 + 0.35 * (u / 0.4) : u < 0.75 ? 1.15 : 1.15 - 0.3 * ((u - 0.75) / 0.25);
        else if (trumpet) contour = u < 0.15 ? 0.9 + 0.2 * (u / 0.15) : 1.1;
        else contour = 1.0 + 0.15 * std::sin(kTau * 0.5 * u);
        double freq = f * contour * (1 + vibratoDepth * std::sin(kTau * vibratoRate * t));
        phase += kTau * freq / rate;
        double v = 0;
        for (int h = 1; h <= harmonics; ++h) {
            double amp = howl ? std::pow(0.35, h - 1) : trumpet ? 1.0 / std::sqrt(h) : 1.0 / h;
            v += amp * std::sin(phase * h);
        }
        if (growl) v *= 0.7 + 0.3 * std::sin(kTau * 30 * t) + 0.15 * n.next();
        if (trumpet) v *= 0.85 + 0.15 * n.next();
        out[i] = static_cast<float>(v) * envelope(t, length, trumpet ? 0.03 : 0.06, std::min(0.25, length * 0.3));
    }
    normalise(out, 0.6f);
    return out;
}

// A sine by table: music holds tens of seconds of several voices and is made on the spot.
struct SineTable {
    static constexpr int kSize = 4096;
    float t[kSize + 1];
    SineTable() {
        for (int i = 0; i <= kSize; ++i) t[i] = static_cast<float>(std::sin(kTau * i / kSize));
    }
    float operator()(double cycles) const {
        double f = (cycles - std::floor(cycles)) * kSize;
        int i = static_cast<int>(f);
        float k = static_cast<float>(f - i);
        return t[i] + (t[i + 1] - t[i]) * k;
    }
};

// One note into `out`: from `start` for `length` seconds at `hz`, `gain` times a soft envelope,
// decaying by `decay` seconds (0: held), with some of its `overtone`-th harmonic.
void note(Samples& out, const SineTable& sine, int rate, double start, double length, double hz, float gain,
          double attack, double release, double decay, int overtone, float overtoneGain) {
    const size_t from = static_cast<size_t>(std::ceil(std::max(0.0, start) * rate));
    const size_t to = std::min(out.size(), static_cast<size_t>((start + length) * rate));
    if (from >= to) return;
    const double fall = decay > 0 ? std::exp(-1.0 / (decay * rate)) : 1.0;
    double level = decay > 0 ? std::exp(-(static_cast<double>(from) / rate - start) / decay) : 1.0;
    double cycles = hz * static_cast<double>(from) / rate;
    const double step = hz / rate;
    for (size_t i = from; i < to; ++i) {
        const double t = static_cast<double>(i) / rate - start;
        float env = static_cast<float>(level);
        if (t < attack || length - t < release) env *= envelope(t, length, attack, release);
        float v = sine(cycles);
        if (overtoneGain != 0) v += overtoneGain * sine(cycles * overtone);
        out[i] += gain * env * v;
        cycles += step;
        level *= fall;
    }
}

// Looping music in a key: a pad holding the chord, a bass note on the strong beats and an
// arpeggio in eighth notes, over four chords that repeat. The loop is a whole number of beats, so
// its end meets its start on a chord change.
Samples music(double f, bool minor, double length, size_t count, int rate) {
    Samples out(count, 0.0f);
    if (out.empty()) return out;
    static const SineTable sine;
    const int beats = std::max(1, static_cast<int>(std::lround(length / 0.25)));
    const double beat = length / beats;
    const int chordBeats = 8;
    // chord roots and triads in semitones above the key's base
    static const int minorChords[4][3] = {{0, 3, 7}, {8, 12, 15}, {3, 7, 10}, {10, 14, 17}};
    static const int majorChords[4][3] = {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}};
    const auto& chords = minor ? minorChords : majorChords;
    auto hz = [&](int semitones, int octave) { return f * std::pow(2.0, octave + semitones / 12.0); };
    static const int pattern[4] = {0, 1, 2, 1};

    for (int bar = 0; bar * chordBeats < beats; ++bar) {
        const auto& chord = chords[bar % 4];
        const double start = bar * chordBeats * beat;
        const double barLength = std::min(chordBeats, beats - bar * chordBeats) * beat;
        for (int k = 0; k < 3; ++k)  // the pad: the triad an octave up
            note(out, sine, rate, start, barLength, hz(chord[k], 1), 0.07f, 0.3, 0.3, 0, 2, 0.3f);
        for (int half = 0; half * 4 * beat < barLength - 1e-9; ++half)  // the bass
            note(out, sine, rate, start + half * 4 * beat, std::min(4 * beat, barLength - half * 4 * beat),
                 hz(chord[0], 0), 0.16f, 0.01, 0.05, 0.5, 2, 0.0f);
        for (int b = 0; b < chordBeats && bar * chordBeats + b < beats; ++b)  // the arpeggio
            note(out, sine, rate, start + b * beat, beat, hz(chord[pattern[b % 4]], 2), 0.1f, 0.005, 0.02, 0.15, 3, 0.2f);
    }
    normalise(out, 0.5f);
    return out;
}

}  // namespace

Samples synthesize(const std::string& description, float seconds, int rate) {
    // the content holds clips to ten minutes; a length made in code is held the same way (a NaN
    // makes silence), so a clip never asks for more samples than memory holds
    const double length = seconds >= 0 ? std::min(seconds, 600.0f) : 0.0;
    const size_t count = static_cast<size_t>(std::lround(length * rate));
    std::istringstream in(description);
    std::string kind, extra;
    double f = 0;
    in >> kind;
    if (kind == "click") return click(count, rate);
    in >> f >> extra;
    if (!(f > 0)) return Samples(count, 0.0f);
    if (kind == "tone") return tone(f, length, count, rate);
    if (kind == "call") return call(f, extra, length, count, rate);
    if (kind == "music") return music(f, extra == "minor", length, count, rate);
    return Samples(count, 0.0f);
}

void Mixer::play(const void* key, std::shared_ptr<const Samples> samples, bool loop, float volume, size_t from) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.key == key; }),
                  voices_.end());
    if (!samples || samples->empty()) return;
    Voice v;
    v.key = key;
    v.samples = std::move(samples);
    v.loop = loop;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.pos = loop ? from % v.samples->size() : from;
    if (v.pos >= v.samples->size()) return;  // over already
    voices_.push_back(std::move(v));
}

void Mixer::stop(const void* key) {
    for (Voice& v : voices_)
        if (v.key == key) v.stopping = true;
}

void Mixer::setVolume(const void* key, float volume) {
    for (Voice& v : voices_)
        if (v.key == key) v.volume = std::clamp(volume, 0.0f, 1.0f);
}

bool Mixer::playing(const void* key) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.key == key && !v.stopping; });
}

void Mixer::mix(float* out, size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    if (paused_) return;
    const float ramp = 1.0f / (0.005f * static_cast<float>(rate_));  // 5 ms from silence to full
    for (Voice& v : voices_) {
        const Samples& s = *v.samples;
        for (size_t i = 0; i < frames; ++i) {
            const float target = v.stopping ? 0.0f : v.volume;
            if (v.gain < target) v.gain = std::min(target, v.gain + ramp);
            else if (v.gain > target) v.gain = std::max(target, v.gain - ramp);
            if (v.stopping && v.gain <= 0) break;
            if (v.pos >= s.size()) {
                if (!v.loop) break;
                v.pos = 0;
            }
            const float x = s[v.pos++] * v.gain * master_;
            out[2 * i] += x;
            out[2 * i + 1] += x;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     return (v.stopping && v.gain <= 0) || (!v.loop && v.pos >= v.samples->size());
                                 }),
                  voices_.end());
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform::desktop
