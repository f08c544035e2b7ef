// The SDL audio device of the desktop speaker and its callback. The callback
// renders samples for machine times a little in the past (more than a buffer
// plus a wake-up's lag), so that a click scheduled between two callbacks is
// never lost, only delayed.
#include "host/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace derrix {
namespace {

constexpr std::uint64_t closeAfterMicros = 1000000;  // silence before the device closes

// Whether the kernel knows a sound card. ALSA's library, asked for a device
// on a machine without one, writes a screenful of errors to standard error.
bool soundCardPresent() {
    std::ifstream cards("/proc/asound/cards");
    if (!cards) return false;
    std::string line;
    while (std::getline(cards, line)) {
        if (line.find("no soundcards") != std::string::npos) return false;
        if (line.find('[') != std::string::npos) return true;
    }
    return false;
}

// Starts SDL's audio with the first driver that works. The player's own
// SDL_AUDIODRIVER wins; else ALSA, and sndio (which falls back on ALSA), are
// left out when there is no card for them, and the drivers that only pretend
// (dummy, disk) are never taken. Sound servers (PulseAudio, PipeWire) fail
// quietly when there is none.
bool startAudio() {
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    if (chosen != nullptr && *chosen != '\0') return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    const bool alsa = soundCardPresent();
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const char* name = SDL_GetAudioDriver(i);
        if (name == nullptr || std::strcmp(name, "dummy") == 0 || std::strcmp(name, "disk") == 0) continue;
        if (!alsa && (std::strcmp(name, "alsa") == 0 || std::strcmp(name, "sndio") == 0)) continue;
        if (SDL_AudioInit(name) == 0) {
            // Known to work: SDL's audio subsystem starts with it.
            SDL_AudioQuit();
            SDL_SetHint(SDL_HINT_AUDIODRIVER, name);
            return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        }
    }
    return false;
}

}  // namespace

SdlAudio::SdlAudio(std::chrono::steady_clock::time_point start) : start_(start) {
    const char* const silent = "derrix: no sound device could be opened; the game plays silently\n";
    if (!startAudio()) {
        std::fputs(silent, stderr);
        return;
    }
    if (!openDevice()) {
        std::fputs(silent, stderr);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    available_ = true;
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (!available_) return;
    closeDevice();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::uint64_t SdlAudio::hostMicros() const {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

bool SdlAudio::openDevice() {
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) return false;
    if (!synth_ || synth_->sampleRate() != have.freq) synth_ = std::make_unique<SquareSynth>(have.freq);
    clock_ = std::make_unique<AudioClock>(have.freq);
    const std::uint64_t bufferMicros = std::uint64_t{have.samples} * 1000000 / static_cast<std::uint64_t>(have.freq);
    latencyMicros_ = std::max<std::uint64_t>(2 * bufferMicros, 25000);
    silentBuffers_ = 0;
    playedOut_ = false;
    silentSince_ = 0;
    device_ = id;  // paused until its first sound is in
    return true;
}

void SdlAudio::closeDevice() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void SdlAudio::play(const SoundEvent& event) {
    if (!available_) return;
    const bool reopened = device_ == 0;
    if (reopened) {
        // Opening takes a moment: the first buffer starts at the sound itself,
        // so that a short click is late rather than lost.
        if (!openDevice()) return;
        resumeFrom_ = event.startMicros;
    }
    SDL_LockAudioDevice(device_);
    synth_->add(event);
    silentBuffers_ = 0;
    playedOut_ = false;
    SDL_UnlockAudioDevice(device_);
    silentSince_ = 0;
    if (reopened) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::settle() {
    if (device_ == 0 || !playedOut_) return;
    const std::uint64_t now = hostMicros();
    if (silentSince_ == 0) silentSince_ = now;
    if (now < silentSince_ + closeAfterMicros) return;
    closeDevice();
}

void SdlAudio::hold(bool paused, std::uint64_t heldMicros) {
    if (device_ != 0) SDL_LockAudioDevice(device_);
    paused_ = paused;
    heldMicros_ = heldMicros;
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void SdlAudio::follow(std::int64_t behindMicros) {
    if (device_ != 0) SDL_LockAudioDevice(device_);
    behindMicros_ = behindMicros;
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void SdlAudio::callback(void* self, std::uint8_t* stream, int bytes) {
    static_cast<SdlAudio*>(self)->fill(reinterpret_cast<float*>(stream),
                                       bytes / static_cast<int>(sizeof(float)));
}

// Runs on the audio thread with the device locked.
void SdlAudio::fill(float* out, int count) {
    if (paused_) {  // the notes wait: the speaker's clock stands still
        std::fill(out, out + count, 0.0f);
        return;
    }
    const std::uint64_t now = hostMicros();
    const std::int64_t machine = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(heldMicros_) - behindMicros_;
    const std::uint64_t running = machine > 0 ? static_cast<std::uint64_t>(machine) : 0;
    std::uint64_t renderNow = running > latencyMicros_ ? running - latencyMicros_ : 0;
    if (resumeFrom_ != 0) {
        renderNow = std::min(renderNow, resumeFrom_);
        resumeFrom_ = 0;
    }
    synth_->render(out, count, clock_->next(renderNow, count));
    // Two buffers with nothing left: the last note's fade out is over too.
    silentBuffers_ = synth_->pending() == 0 ? silentBuffers_ + 1 : 0;
    if (silentBuffers_ >= 2) playedOut_ = true;
}

}  // namespace derrix
