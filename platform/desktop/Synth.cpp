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
        out[i] =
            0.5f * envelope(t, length, 0.01, std::min(0.05, length * 0.3)) * static_cast<float>(std::sin(kTau * f * t));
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
            note(out, sine, rate, start + b * beat, beat, hz(chord[pattern[b % 4]], 2), 0.1f, 0.005, 0.02, 0.15, 3,
                 0.2f);
    }
    normalise(out, 0.5f);
    return out;
}

// ---- the sounds of the shooting and of the animals on the run ----

// A one-pole low-pass filter: the dull part of a sound.
struct LowPass {
    float a, y = 0;
    LowPass(double cutoff, int rate) : a(static_cast<float>(1 - std::exp(-kTau * cutoff / rate))) {}
    float operator()(float x) { return y += a * (x - y); }
};

// A two-pole band-pass filter (constant peak gain), for rasps, rings and wet slaps.
struct BandPass {
    float b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    BandPass(double centre, double q, int rate) {
        const double w = kTau * centre / rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0 = static_cast<float>(alpha / a0);
        b2 = static_cast<float>(-alpha / a0);
        a1 = static_cast<float>(-2 * std::cos(w) / a0);
        a2 = static_cast<float>((1 - alpha) / a0);
    }
    float operator()(float x) {
        const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

size_t at(double seconds, int rate) { return static_cast<size_t>(std::max(0.0, seconds) * rate); }

// Add `src` into `out` from `start` seconds on, times `gain`; what runs past the end is cut, or
// wraps to the start when `wrap` is set (a loop).
void addAt(Samples& out, const Samples& src, double start, float gain, int rate, bool wrap = false) {
    if (out.empty()) return;
    const size_t from = at(start, rate);
    for (size_t i = 0; i < src.size(); ++i) {
        size_t j = from + i;
        if (j >= out.size()) {
            if (!wrap) break;
            j %= out.size();
        }
        out[j] += gain * src[i];
    }
}

// A metallic click: a hard edge with a short ring, as steel meets steel.
Samples metalClick(double ring, double length, int rate, Noise& n) {
    Samples out(at(length, rate));
    BandPass bright(4200, 1.2, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        out[i] = bright(n.next()) * static_cast<float>(3.0 * std::exp(-t / 0.003)) +
                 0.5f * static_cast<float>(std::exp(-t / 0.012) * std::sin(kTau * ring * t));
    }
    return out;
}

// Steel sliding on steel: a band of noise that swells and fades.
Samples rasp(double length, int rate, Noise& n) {
    Samples out(at(length, rate));
    BandPass band(2300, 2.5, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(out.size());
        out[i] = 0.8f * band(n.next()) * static_cast<float>(std::sin(3.14159265 * u));
    }
    return out;
}

// The bolt of the rifle worked: the handle lifts, the bolt slides back and throws the case out,
// slides forward with a new round and locks. About a third of a second.
Samples bolt(double length, size_t count, int rate) {
    Samples out(count, 0.0f);
    Noise n;
    n.s = 0x1234567u;
    addAt(out, metalClick(2600, 0.04, rate, n), 0.0, 0.7f, rate);    // the handle lifts
    addAt(out, rasp(0.07, rate, n), 0.035, 0.5f, rate);              // back
    addAt(out, metalClick(1900, 0.05, rate, n), 0.105, 1.0f, rate);  // against the stop
    addAt(out, rasp(0.065, rate, n), 0.19, 0.45f, rate);             // forward
    addAt(out, metalClick(2200, 0.05, rate, n), 0.255, 0.9f, rate);  // home
    addAt(out, metalClick(3100, 0.04, rate, n), 0.32, 0.8f, rate);   // the handle locks down
    (void)length;
    normalise(out, 0.6f);
    return out;
}

// The rifle's report as its shooter hears it: the sharp crack of the bullet breaking the sound
// barrier, the boom of the muzzle blast, and the tail of its echo rolling back off the land; the
// bolt's cycle follows when asked for.
Samples gunshot(bool withBolt, double length, size_t count, int rate) {
    Samples out(count, 0.0f);
    if (out.empty()) return out;
    Noise n;
    n.s = 0x5eed5eedu;
    // the crack: an N-shaped pressure wave of about a millisecond, and a hiss of its edges
    {
        LowPass dull(2500, rate);
        for (size_t i = 0; i < std::min(out.size(), at(0.006, rate)); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double nWave = t < 0.0006 ? 1.0 - 2.0 * t / 0.0006 : 0.0;
            const float x = n.next();
            out[i] += static_cast<float>(0.8 * nWave) + (x - dull(x)) * static_cast<float>(1.6 * std::exp(-t / 0.0007));
        }
    }
    // the boom: a falling thump under a burst of dull noise
    Samples boom(std::min(out.size(), at(0.5, rate)), 0.0f);
    {
        LowPass body(900, rate), deeper(300, rate);
        double phase = 0;
        for (size_t i = 0; i < boom.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double f = 45 + 65 * std::exp(-t / 0.03);
            phase += kTau * f / rate;
            const double attack = std::min(1.0, t / 0.001);
            boom[i] = static_cast<float>(attack * (0.8 * std::exp(-t / 0.09) * std::sin(phase))) +
                      body(n.next()) * static_cast<float>(2.2 * attack * std::exp(-t / 0.05)) +
                      deeper(n.next()) * static_cast<float>(1.5 * attack * std::exp(-t / 0.12));
        }
    }
    addAt(out, boom, 0.0015, 1.0f, rate);
    // the tail: rumbling noise that darkens as it dies, and two echoes off far slopes
    {
        LowPass rumble(420, rate), darker(160, rate);
        for (size_t i = at(0.03, rate); i < out.size(); ++i) {
            const double t = static_cast<double>(i) / rate - 0.03;
            const float x = n.next();
            const float bright = static_cast<float>(std::exp(-t / 0.25));
            out[i] += (bright * rumble(x) + (1 - bright) * darker(x) * 1.6f) *
                      static_cast<float>(0.9 * std::exp(-t / 0.45)) * envelope(t, length, 0.02, 0.1);
        }
        LowPass far(500, rate), farther(280, rate);
        Samples echo1(boom.size()), echo2(boom.size());
        for (size_t i = 0; i < boom.size(); ++i) {
            echo1[i] = far(boom[i]);
            echo2[i] = farther(boom[i]);
        }
        addAt(out, echo1, 0.29, 0.3f, rate);
        addAt(out, echo2, 0.68, 0.16f, rate);
    }
    normalise(out, 0.9f);
    if (withBolt) {
        Samples b = bolt(0.4, at(0.4, rate), rate);
        addAt(out, b, 0.24, 0.45f, rate);  // worked at once: the rifle is ready again by 0.6 s
    }
    // no click at the end, whatever the length
    for (size_t i = 0; i < out.size(); ++i)
        out[i] *= envelope(static_cast<double>(i) / rate, length, 0.0, std::min(0.1, length * 0.2));
    return out;
}

// A bullet striking: into earth a dull thud with grit and a patter of clods falling back; into
// flesh a wet slap with a heavy thump under it.
Samples impact(bool flesh, double length, size_t count, int rate) {
    Samples out(count, 0.0f);
    Noise n;
    n.s = flesh ? 0xf1e5u : 0xea27u;
    if (flesh) {
        BandPass slap(850, 1.1, rate);
        double phase = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            phase += kTau * (105 + 90 * std::exp(-t / 0.02)) / rate;
            out[i] = static_cast<float>(0.9 * std::exp(-t / 0.045) * std::sin(phase)) +
                     slap(n.next()) * static_cast<float>(5.0 * std::exp(-t / 0.025)) +
                     (t < 0.002 ? 0.6f * n.next() : 0.0f);
        }
    } else {
        LowPass dull(420, rate), grit(3500, rate);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const float x = n.next();
            out[i] = static_cast<float>(0.7 * std::exp(-t / 0.05) * std::sin(kTau * 72 * t)) +
                     dull(x) * static_cast<float>(3.0 * std::exp(-t / 0.06)) +
                     (x - grit(x)) * static_cast<float>(0.35 * std::exp(-t / 0.012));
        }
        for (int k = 0; k < 6; ++k) {  // clods falling back
            Samples clod(at(0.02, rate));
            LowPass soft(1500, rate);
            for (size_t i = 0; i < clod.size(); ++i)
                clod[i] = soft(n.next()) * static_cast<float>(std::exp(-static_cast<double>(i) / rate / 0.004));
            addAt(out, clod, 0.06 + 0.035 * k + 0.02 * (n.next() + 1), 0.5f * (1 - 0.1f * static_cast<float>(k)), rate);
        }
    }
    for (size_t i = 0; i < out.size(); ++i)
        out[i] *= envelope(static_cast<double>(i) / rate, length, 0.0, std::min(0.05, length * 0.2));
    normalise(out, 0.7f);
    return out;
}

// A few animals galloping together, as a loop: every stride four feet strike (two close pairs),
// each animal a little out of step with the others. Light hooves click on the ground, heavy feet
// thump, soft paws pad. The loop holds whole strides, so its end runs into its start.
Samples footfalls(double stridesPerSecond, const std::string& kind, double length, size_t count, int rate) {
    Samples out(count, 0.0f);
    if (out.empty() || !(stridesPerSecond > 0)) return out;
    const bool heavy = kind == "heavy", soft = kind == "soft";
    const int strides = std::max(1, static_cast<int>(std::lround(length * stridesPerSecond)));
    const double stride = length / strides;
    Noise n;
    n.s = heavy ? 0x4ea7u : soft ? 0x50f7u : 0x1167u;
    const double thud = heavy ? 52 : soft ? 85 : 105, decay = heavy ? 0.07 : soft ? 0.025 : 0.03;
    auto strikeSound = [&](float loud) {
        Samples s(at(decay * 6, rate));
        LowPass body(heavy ? 320 : soft ? 650 : 1100, rate);
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            s[i] = loud * (static_cast<float>(0.8 * std::exp(-t / decay) * std::sin(kTau * thud * t)) +
                           body(n.next()) * static_cast<float>(2.0 * std::exp(-t / decay)) +
                           (!heavy && !soft && t < 0.004 ? 0.35f * n.next() : 0.0f));
        }
        return s;
    };
    static const double feet[4] = {0.0, 0.11, 0.43, 0.55};  // fractions of a stride
    const int animals = 3;
    for (int a = 0; a < animals; ++a) {
        const double phase = stride * (0.31 * a + 0.05);
        const float loud = 1.0f - 0.22f * static_cast<float>(a);  // the nearer ones louder
        for (int k = 0; k < strides; ++k)
            for (double foot : feet) {
                const double t = phase + (k + foot) * stride + 0.008 * n.next();
                addAt(out, strikeSound(loud * (0.75f + 0.25f * n.next())), std::fmod(t + length, length), 1.0f, rate,
                      true);
            }
    }
    normalise(out, 0.6f);
    return out;
}

}  // namespace

// The species' cries when hit. A deer's bleat is nasal and trembles, falling at its end; a
// roar (a lion, a bear) swells from a rumble into a rough, noisy voice and dies away; a boar
// grunts three times; a bird's cry is two shrieks gliding down.
Samples cry(double f, const std::string& kind, double length, size_t count, int rate) {
    Samples out(count, 0.0f);
    Noise n;
    n.s = 0x51ed2701u;
    LowPass rough(kind == "roar" ? 900 : 2500, rate);
    BandPass breath(kind == "roar" ? 700 : 1800, 1.5, rate);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate, u = t / length;
        double contour = 1, amp = 1, noise = 0;
        int harmonics = 6;
        double tilt = 1;  // how fast the harmonics fall off: higher is duller
        if (kind == "bleat") {
            contour = u < 0.7 ? 1.08 - 0.05 * u : 1.045 - 0.6 * (u - 0.7);
            amp = 0.6 + 0.4 * std::sin(kTau * 17 * t);  // the tremble
            harmonics = 10;
            tilt = 0.6;
            noise = 0.08;
        } else if (kind == "roar") {
            contour = u < 0.35 ? 0.75 + 0.5 * (u / 0.35) : 1.25 - 0.55 * (u - 0.35) / 0.65;
            amp = 0.7 + 0.3 * std::sin(kTau * 23 * t);
            harmonics = 12;
            tilt = 0.9;
            noise = 0.9;
        } else if (kind == "grunt") {
            const double beat = std::fmod(u * 3, 1.0);  // three grunts
            amp = beat < 0.55 ? std::sin(3.14159265 * beat / 0.55) : 0;
            contour = 1.1 - 0.25 * beat;
            harmonics = 8;
            tilt = 0.8;
            noise = 0.5;
        } else {  // cry
            const double shriek = std::fmod(u * 2, 1.0);
            amp = shriek < 0.8 ? std::sin(3.14159265 * shriek / 0.8) : 0;
            contour = 1.3 - 0.5 * shriek;
            harmonics = 3;
            tilt = 1.5;
            noise = 0.05;
        }
        phase += kTau * f * contour / rate;
        double v = 0;
        for (int h = 1; h <= harmonics; ++h) v += std::pow(h, -tilt) * std::sin(phase * h);
        if (kind == "roar" || kind == "grunt") v *= 0.6 + 0.4 * std::sin(kTau * 31 * t) + 0.4 * rough(n.next());
        v += noise * 3 * breath(n.next());
        out[i] = static_cast<float>(v * amp) *
                 envelope(t, length, kind == "roar" ? 0.12 : 0.02, std::min(0.3, length * 0.3));
    }
    normalise(out, 0.6f);
    return out;
}

// Make a loop of noise-born sound seamless: the stretch made past the end fades into the start.
void closeLoop(Samples& s, size_t count) {
    const size_t overlap = s.size() - count;
    for (size_t i = 0; i < overlap; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(overlap);
        s[i] = s[i] * k + s[count + i] * (1 - k);
    }
    s.resize(count);
}

// A ground's ambience, a loop heard quietly under everything: wind in gusts through leaves with
// birds calling in the forest, the insects' shrill buzz over a warm breeze on the savanna, a
// cold wind that moans and whistles over the snow.
Samples ambience(const std::string& ground, size_t count, int rate) {
    const size_t overlap = std::min(count, static_cast<size_t>(rate));  // a second's cross-fade
    Samples out(count + overlap, 0.0f);
    if (count == 0) return {};
    Noise n;
    n.s = ground == "snow" ? 0x2545f491u : ground == "savanna" ? 0x9d2c5680u : 0x6c078965u;
    const bool snow = ground == "snow", savanna = ground == "savanna";
    LowPass wind(snow ? 500 : 350, rate), wind2(snow ? 500 : 350, rate);
    BandPass whistle(snow ? 650 : 0.1, 8, rate), leaves(3500, 0.7, rate);
    const double total = static_cast<double>(out.size()) / rate;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // gusts: slow swells of the wind
        const double gust = 0.55 + 0.3 * std::sin(kTau * t / 7.3) + 0.15 * std::sin(kTau * t / 2.9 + 1.3);
        const float x = n.next();
        double v = (snow ? 2.2 : 1.4) * wind2(wind(x)) * gust;
        if (snow) v += 0.5 * whistle(x) * std::max(0.0, std::sin(kTau * t / 5.1));
        else if (!savanna) v += 0.05 * leaves(x) * gust;  // leaves rustle in the forest
        if (savanna) {                                    // cicadas: a shrill pulsing buzz that swells and ebbs
            const double swell = 0.5 + 0.5 * std::sin(kTau * t / 6.0);
            v += 0.12 * swell * (0.5 + 0.5 * std::sin(kTau * 45 * t)) * std::sin(kTau * 4700 * t);
        }
        out[i] = static_cast<float>(v);
    }
    if (!snow && !savanna) {  // birds: chirps in little runs at set places in the loop
        for (double at0 = 0.7; at0 < total - 0.5; at0 += 1.6 + 1.3 * (0.5 + 0.5 * n.next())) {
            const double pitch = 2600 + 1400 * (0.5 + 0.5 * n.next());
            const int chirps = 2 + static_cast<int>(3 * (0.5 + 0.5 * n.next()));
            for (int c = 0; c < chirps; ++c) {
                const double start = at0 + c * 0.13;
                for (size_t i = at(start, rate); i < std::min(out.size(), at(start + 0.08, rate)); ++i) {
                    const double u = (static_cast<double>(i) / rate - start) / 0.08;
                    out[i] +=
                        static_cast<float>(0.18 * std::sin(3.14159265 * u) *
                                           std::sin(kTau * pitch * (1 + 0.25 * u) * (static_cast<double>(i) / rate)));
                }
            }
        }
    }
    closeLoop(out, count);
    normalise(out, 0.5f);
    return out;
}

// An engine turning over: firing pulses at `f` a second with a deep half-beat under them. Every
// part repeats a whole number of times in the clip, so it loops without a seam; played faster it
// revs up.
Samples engine(double f, double length, size_t count, int rate) {
    Samples out(count, 0.0f);
    if (length <= 0) return out;
    const double fire = std::max(1.0, std::round(f * length)) / length;
    const double under = std::max(1.0, std::round(f * 0.5 * length)) / length;
    const double wobble = std::max(1.0, std::round(3 * length)) / length;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double p = std::sin(kTau * 0.5 * fire * t);
        const double pulse = std::pow(p * p, 6);  // a sharp firing pulse each cycle
        double v = 0.6 * pulse + 0.5 * std::sin(kTau * under * t) + 0.25 * std::sin(kTau * 2 * fire * t) +
                   0.12 * std::sin(kTau * 5 * fire * t);
        v *= 0.85 + 0.15 * std::sin(kTau * wobble * t);
        out[i] = static_cast<float>(v);
    }
    normalise(out, 0.5f);
    return out;
}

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
    if (kind == "gunshot") {
        in >> extra;
        return gunshot(extra == "bolt", length, count, rate);
    }
    if (kind == "bolt") return bolt(length, count, rate);
    if (kind == "impact") {
        in >> extra;
        return impact(extra == "flesh", length, count, rate);
    }
    if (kind == "ambience") {
        in >> extra;
        return ambience(extra, count, rate);
    }
    in >> f >> extra;
    if (!(f > 0)) return Samples(count, 0.0f);
    if (kind == "engine") return engine(f, length, count, rate);
    if (kind == "call" && (extra == "bleat" || extra == "roar" || extra == "grunt" || extra == "cry"))
        return cry(f, extra, length, count, rate);
    if (kind == "tone") return tone(f, length, count, rate);
    if (kind == "call") return call(f, extra, length, count, rate);
    if (kind == "music") return music(f, extra == "minor", length, count, rate);
    if (kind == "footfalls") return footfalls(f, extra, length, count, rate);
    return Samples(count, 0.0f);
}

void Mixer::play(const void* key, std::shared_ptr<const Samples> samples, bool loop, Gain gain, size_t from) {
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.key == key && !v.oneShot; }),
        voices_.end());
    if (!samples || samples->empty()) return;
    Voice v;
    v.key = key;
    v.samples = std::move(samples);
    v.loop = loop;
    v.target = {std::clamp(gain.left, 0.0f, 1.0f), std::clamp(gain.right, 0.0f, 1.0f)};
    v.pos = loop ? from % v.samples->size() : from;
    if (v.pos >= v.samples->size()) return;  // over already
    if (v.pos == 0) v.gain = v.target;       // a clip starts softly by itself; a late join fades in
    voices_.push_back(std::move(v));
}

void Mixer::playOneShot(const void* key, std::shared_ptr<const Samples> samples, Gain gain, float scale, size_t from) {
    if (!samples || from >= samples->size()) return;
    // Too many at once (a burst of impacts): the oldest one-shot gives way.
    size_t shots = 0;
    for (const Voice& v : voices_) shots += v.oneShot ? 1 : 0;
    if (shots >= kMaxOneShots)
        for (auto it = voices_.begin(); it != voices_.end(); ++it)
            if (it->oneShot) {
                voices_.erase(it);
                break;
            }
    Voice v;
    v.key = key;
    v.samples = std::move(samples);
    v.oneShot = true;
    v.scale = std::clamp(scale, 0.0f, 1.0f);
    v.target = {std::clamp(gain.left, 0.0f, 1.0f) * v.scale, std::clamp(gain.right, 0.0f, 1.0f) * v.scale};
    v.pos = from;
    if (v.pos == 0) v.gain = v.target;  // the report's crack is in its first millisecond
    voices_.push_back(std::move(v));
}

void Mixer::stop(const void* key) {
    for (Voice& v : voices_)
        if (v.key == key && !v.oneShot) v.stopping = true;
}

void Mixer::stopAll(const void* key) {
    for (Voice& v : voices_)
        if (v.key == key) v.stopping = true;
}

void Mixer::setGain(const void* key, Gain gain) {
    const Gain g{std::clamp(gain.left, 0.0f, 1.0f), std::clamp(gain.right, 0.0f, 1.0f)};
    for (Voice& v : voices_)
        if (v.key == key) v.target = {g.left * v.scale, g.right * v.scale};
}

void Mixer::setPitch(const void* key, float pitch) {
    const float p = std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f;
    for (Voice& v : voices_)
        if (v.key == key && !v.oneShot) v.pitch = p;
}

void Mixer::setBed(const void* key, bool bed) {
    for (Voice& v : voices_)
        if (v.key == key) v.bed = bed;
}

void Mixer::duck(float level, float seconds) {
    const float l = std::clamp(level, 0.0f, 1.0f);
    duck_ = std::min(duck_, l);
    duckHold_ = static_cast<size_t>(0.12f * static_cast<float>(rate_));  // the report's crack and boom
    const float rise = std::max(seconds - 0.12f, 0.05f) * static_cast<float>(rate_);
    duckRise_ = (1 - l) / rise;
}

bool Mixer::playing(const void* key) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.key == key && !v.oneShot && !v.stopping; });
}

bool Mixer::sounding(const void* key) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.key == key; });
}

float Mixer::takePeak() {
    const float p = peak_;
    peak_ = 0;
    return p;
}

void Mixer::mix(float* out, size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    if (paused_) return;
    const float ramp = 1.0f / (0.005f * static_cast<float>(rate_));  // 5 ms from silence to full
    auto toward = [ramp](float g, float t) { return g < t ? std::min(t, g + ramp) : std::max(t, g - ramp); };
    // the bed's gain over this block: held under a fresh shot, then rising back
    duckCurve_.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        if (duckHold_ > 0) --duckHold_;
        else duck_ = std::min(1.0f, duck_ + duckRise_);
        duckCurve_[i] = duck_;
    }
    for (Voice& v : voices_) {
        const Samples& s = *v.samples;
        for (size_t i = 0; i < frames; ++i) {
            const Gain target = v.stopping ? Gain{0, 0} : v.target;
            v.gain.left = toward(v.gain.left, target.left);
            v.gain.right = toward(v.gain.right, target.right);
            if (v.stopping && v.gain.left <= 0 && v.gain.right <= 0) break;
            if (v.pos >= s.size()) {
                if (!v.loop) break;
                v.pos %= s.size();
            }
            float x;
            if (v.pitch == 1 && v.frac == 0) {
                x = s[v.pos++];
            } else {  // between two samples, the next one wrapping round a loop
                const size_t next = v.pos + 1 < s.size() ? v.pos + 1 : (v.loop ? 0 : v.pos);
                const float k = static_cast<float>(v.frac);
                x = s[v.pos] + (s[next] - s[v.pos]) * k;
                v.frac += v.pitch;
                const double whole = std::floor(v.frac);
                v.pos += static_cast<size_t>(whole);
                v.frac -= whole;
            }
            x *= master_ * (v.bed ? duckCurve_[i] : 1.0f);
            out[2 * i] += x * v.gain.left;
            out[2 * i + 1] += x * v.gain.right;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     return (v.stopping && v.gain.left <= 0 && v.gain.right <= 0) ||
                                            (!v.loop && v.pos >= v.samples->size());
                                 }),
                  voices_.end());
    for (size_t i = 0; i < frames * 2; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
        peak_ = std::max(peak_, std::fabs(out[i]));
    }
}

}  // namespace platform::desktop
