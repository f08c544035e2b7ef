// The desktop speaker: an SDL audio device whose callback plays the scheduled
// speaker events as a square wave. Without an audio device it stays silent.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "host/common/square_wave.h"
#include "services/host.h"

namespace derrix {

class SdlAudio {
public:
    // Opens the default output device; `start` is the host clock's zero.
    explicit SdlAudio(std::chrono::steady_clock::time_point start);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool open() const { return device_ != 0; }
    // Hands one scheduled event to the audio thread.
    void play(const SoundEvent& event);

private:
    static void callback(void* self, std::uint8_t* stream, int bytes);
    void fill(float* out, int count);

    std::chrono::steady_clock::time_point start_;
    std::uint32_t device_ = 0;
    std::uint64_t latencyMicros_ = 0;  // how far behind the host clock samples are rendered
    std::unique_ptr<SquareSynth> synth_;
    std::unique_ptr<AudioClock> clock_;
};

}  // namespace derrix
