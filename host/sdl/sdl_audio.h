// The desktop speaker: an SDL audio device whose callback plays the scheduled
// speaker events as a square wave. Without an audio device it stays silent.
// A second after the speaker falls silent the device is closed, as SDL's audio
// thread wakes for every buffer even while paused; the next sound opens it
// again and starts from that sound's beginning.
#pragma once

#include <atomic>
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

    // Whether there is a sound device at all.
    bool available() const { return available_; }
    // Hands one scheduled event to the audio thread, opening the device when it was closed.
    void play(const SoundEvent& event);
    // Closes the device once it has played everything out a while ago; called between waits.
    void settle();
    // While paused the speaker is silent and its notes wait; heldMicros is the
    // host time spent paused, which the speaker's clock leaves out.
    void hold(bool paused, std::uint64_t heldMicros);
    // The machine's clock stands `micros` behind the host's running clock
    // (pauses left out): its sounds are played that much later.
    void follow(std::int64_t behindMicros);

private:
    bool openDevice();
    void closeDevice();
    std::uint64_t hostMicros() const;
    static void callback(void* self, std::uint8_t* stream, int bytes);
    void fill(float* out, int count);

    std::chrono::steady_clock::time_point start_;
    bool available_ = false;
    std::uint32_t device_ = 0;
    std::uint64_t latencyMicros_ = 0;  // how far behind the host clock samples are rendered
    bool paused_ = false;              // guarded by the device lock, as the synthesiser is
    std::uint64_t heldMicros_ = 0;
    std::int64_t behindMicros_ = 0;
    std::unique_ptr<SquareSynth> synth_;
    std::unique_ptr<AudioClock> clock_;
    std::uint64_t silentSince_ = 0;         // host micros when settle first found it played out; 0: not yet
    std::uint64_t resumeFrom_ = 0;          // a reopened device renders from here (audio thread reads it first)
    int silentBuffers_ = 0;                 // buffers rendered with nothing to play (audio thread)
    std::atomic<bool> playedOut_{false};    // set by the audio thread, read by settle
};

}  // namespace derrix
