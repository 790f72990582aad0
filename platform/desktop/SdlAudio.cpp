#include "platform/desktop/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <system_error>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/desktop/Synth.h"

namespace platform::desktop {

namespace {

// Whether a sound server or a sound card is there to be opened. Asking the audio drivers on a
// machine with neither only fills the terminal with their complaints.
bool soundLikelyAvailable() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        if (fs::exists(fs::path(run) / "pulse" / "native", ec) || fs::exists(fs::path(run) / "pipewire-0", ec))
            return true;
    }
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    if (cards && std::getline(cards, first)) return first.find("no soundcards") == std::string::npos;
    return false;
}

}  // namespace

struct SdlAudio::Impl {
    using Clip = std::shared_ptr<const Samples>;
    SDL_AudioDeviceID device = 0;
    int rate = 48000;
    Mixer mixer{48000};
    std::string status;
    // Each clip's samples, made once. Long clips (the music) are made on a worker thread so a
    // scene does not stall when its music starts; their sources join in when they are ready.
    std::map<const AudioClip*, std::shared_future<Clip>> clips;
    struct Waiting {
        Ref<const AudioSource> source;
        std::shared_future<Clip> samples;
        double asked = 0;  // when the sound was asked for (seconds on the sound's clock)
        bool oneShot = false;
        float scale = 1;
        const AudioClip* clip = nullptr;
    };
    std::vector<Waiting> waiting;
    // The sources with a voice, to follow their volume. Voices are keyed by the source's handle
    // anchor, which these handles keep alive: a new source at a freed address is a new key.
    std::vector<Ref<const AudioSource>> sources;
    Listener listener;
    float music = 1, effects = 1;  // the player's volumes
    // Stepped sound (a scripted run): the device is paused and `advance` mixes the sound of
    // each simulated step; the sound's clock is then the steps' sum, else real time.
    bool stepped = false;
    double steppedTime = 0, steppedOwed = 0;  // seconds mixed, and samples owed to the next step
    std::vector<float> scratch;

    double now() const {
        if (stepped) return steppedTime;
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // As the listener hears the source, at the player's volume of its kind: a source whose clip is
    // made as music is the music's (its one-shots with it), every other one the effects'.
    Gain gainOf(const AudioSource& source) const {
        const StereoGain g = spatialGain(source, source.transform().position(), listener);
        const bool isMusic = source.clip && source.clip->synth().rfind("music", 0) == 0;
        const float v = isMusic ? music : effects;
        return {g.left * v, g.right * v};
    }

    static void callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<Impl*>(user);
        self->mixer.mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / (2 * sizeof(float)));
    }

    std::shared_future<Clip> samplesOf(const AudioClip& clip) {
        auto it = clips.find(&clip);
        if (it != clips.end()) return it->second;
        const std::string synth = clip.synth();
        const float length = clip.length();
        const int r = rate;
        auto make = [synth, length, r] { return std::make_shared<const Samples>(synthesize(synth, length, r)); };
        // What the worker throws comes back here, on the game's thread, when the samples are
        // taken (`get`), and goes to the run's guard like any fault of the game's thread.
        std::shared_future<Clip> f;
        if (length > 2.0f) {
            try {
                f = std::async(std::launch::async, make).share();
            } catch (const std::system_error&) {
                // no thread to be had: made here, as a short clip is
            }
        }
        if (!f.valid()) {
            std::promise<Clip> p;
            p.set_value(make());
            f = p.get_future().share();
        }
        clips.emplace(&clip, f);
        return f;
    }

    static bool ready(const std::shared_future<Clip>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    // The bed under the action, which a gunshot ducks: the music and the ground's ambience.
    static bool isBed(const AudioSource& source) {
        if (!source.clip) return false;
        const std::string& synth = source.clip->synth();
        return synth.rfind("music", 0) == 0 || synth.rfind("ambience", 0) == 0;
    }

    void start(const AudioSource& source, const Clip& samples, size_t from, bool oneShot = false, float scale = 1,
               const AudioClip* clip = nullptr) {
        const Gain g = gainOf(source);
        SDL_LockAudioDevice(device);
        if (oneShot) {
            mixer.playOneShot(source.anchor(), samples, g, scale, from);
            // a gunshot drowns the bed for a moment; it comes back within about a second
            if (clip && clip->synth().rfind("gunshot", 0) == 0) mixer.duck(0.3f, 1.0f);
        } else {
            mixer.play(source.anchor(), samples, source.loop, g, from);
            mixer.setPitch(source.anchor(), source.pitch);
        }
        mixer.setBed(source.anchor(), isBed(source));
        SDL_UnlockAudioDevice(device);
        for (auto& r : sources)
            if (r.get() == &source) return;
        sources.emplace_back(&source);
    }
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {
    if (!soundLikelyAvailable()) {
        impl_->status = "no sound server or sound card found";
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        impl_->status = std::string("audio: ") + SDL_GetError();
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Impl::callback;
    want.userdata = impl_.get();
    impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!impl_->device) {
        impl_->status = std::string("audio: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    impl_->rate = have.freq;
    impl_->mixer = Mixer(have.freq);
    SDL_PauseAudioDevice(impl_->device, 0);
}

SdlAudio::~SdlAudio() {
    if (impl_->device) {
        SDL_CloseAudioDevice(impl_->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudio::available() const { return impl_->device != 0; }
const std::string& SdlAudio::status() const { return impl_->status; }

void SdlAudio::play(const AudioSource& source) {
    if (!impl_->device || !source.clip) return;
    auto& waiting = impl_->waiting;
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [&](const Impl::Waiting& w) { return w.source.get() == &source && !w.oneShot; }),
                  waiting.end());
    auto samples = impl_->samplesOf(*source.clip);
    if (Impl::ready(samples)) impl_->start(source, samples.get(), 0);
    else waiting.push_back({Ref<const AudioSource>(&source), samples, impl_->now()});
}

void SdlAudio::playOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) {
    if (!impl_->device) return;
    auto samples = impl_->samplesOf(clip);
    if (Impl::ready(samples)) impl_->start(source, samples.get(), 0, true, volumeScale, &clip);
    else impl_->waiting.push_back({Ref<const AudioSource>(&source), samples, impl_->now(), true, volumeScale, &clip});
}

float SdlAudio::takePeak() {
    if (!impl_->device) return 0;
    SDL_LockAudioDevice(impl_->device);
    const float p = impl_->mixer.takePeak();
    SDL_UnlockAudioDevice(impl_->device);
    return p;
}

void SdlAudio::setStepped(bool stepped) {
    if (!impl_->device || impl_->stepped == stepped) return;
    impl_->stepped = stepped;
    impl_->steppedTime = impl_->steppedOwed = 0;
    SDL_PauseAudioDevice(impl_->device, stepped ? 1 : 0);
}

void SdlAudio::advance(float seconds) {
    if (!impl_->device || !impl_->stepped || seconds <= 0) return;
    impl_->steppedTime += seconds;
    impl_->steppedOwed += seconds * static_cast<float>(impl_->rate);
    const auto frames = static_cast<size_t>(impl_->steppedOwed);
    impl_->steppedOwed -= static_cast<double>(frames);
    if (frames == 0) return;
    impl_->scratch.resize(2 * frames);
    SDL_LockAudioDevice(impl_->device);
    impl_->mixer.mix(impl_->scratch.data(), frames);  // what the device would have been sent
    SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudio::stop(const AudioSource& source) {
    if (!impl_->device) return;
    auto& waiting = impl_->waiting;
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [&](const Impl::Waiting& w) { return w.source.get() == &source && !w.oneShot; }),
                  waiting.end());
    SDL_LockAudioDevice(impl_->device);
    impl_->mixer.stop(source.anchor());
    SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudio::setListenerPaused(bool paused) {
    if (!impl_->device) return;
    SDL_LockAudioDevice(impl_->device);
    impl_->mixer.setPaused(paused);
    SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudio::setVolumes(float music, float effects) {
    impl_->music = std::clamp(music, 0.0f, 1.0f);
    impl_->effects = std::clamp(effects, 0.0f, 1.0f);
}

void SdlAudio::update(const Listener& listener) {
    if (!impl_->device) return;
    impl_->listener = listener;
    auto& waiting = impl_->waiting;
    for (size_t i = 0; i < waiting.size();) {
        Impl::Waiting& w = waiting[i];
        const AudioSource* s = w.source.get();
        if (s && !Impl::ready(w.samples)) {
            ++i;
            continue;
        }
        if (s && (w.oneShot || s->isPlaying())) {
            const double late = std::max(0.0, impl_->now() - w.asked);
            impl_->start(*s, w.samples.get(), static_cast<size_t>(late * impl_->rate), w.oneShot, w.scale, w.clip);
        }
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
    }
    SDL_LockAudioDevice(impl_->device);
    auto& list = impl_->sources;
    for (size_t i = 0; i < list.size();) {
        const AudioSource* s = list[i].get();
        const void* key = list[i].anchorRaw();
        if (!s) {
            impl_->mixer.stopAll(key);  // the source is gone: so is its sound
        } else if (impl_->mixer.sounding(key)) {
            impl_->mixer.setGain(key, impl_->gainOf(*s));
            impl_->mixer.setPitch(key, s->pitch);
            ++i;
            continue;
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    SDL_UnlockAudioDevice(impl_->device);
}

}  // namespace platform::desktop
