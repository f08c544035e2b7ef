// The SDL audio device of the desktop speaker and its callback. The callback
// renders samples for host times a little in the past (more than a buffer plus
// the most the machine's clock trails real time), so that a click scheduled
// between two callbacks is never lost, only delayed.
#include "host/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>

namespace derrix {

SdlAudio::SdlAudio(std::chrono::steady_clock::time_point start) : start_(start) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    synth_ = std::make_unique<SquareSynth>(have.freq);
    clock_ = std::make_unique<AudioClock>(have.freq);
    const std::uint64_t bufferMicros = std::uint64_t{have.samples} * 1000000 / static_cast<std::uint64_t>(have.freq);
    latencyMicros_ = std::max<std::uint64_t>(2 * bufferMicros, 25000);
    device_ = id;
    SDL_PauseAudioDevice(id, 0);
}

SdlAudio::~SdlAudio() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::play(const SoundEvent& event) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    synth_->add(event);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::callback(void* self, std::uint8_t* stream, int bytes) {
    static_cast<SdlAudio*>(self)->fill(reinterpret_cast<float*>(stream),
                                       bytes / static_cast<int>(sizeof(float)));
}

// Runs on the audio thread with the device locked.
void SdlAudio::fill(float* out, int count) {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    const auto now = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
    const std::uint64_t renderNow = now > latencyMicros_ ? now - latencyMicros_ : 0;
    synth_->render(out, count, clock_->next(renderNow, count));
}

}  // namespace derrix
