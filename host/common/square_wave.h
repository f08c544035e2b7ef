// The speaker's sound for the desktop: a square wave synthesiser that plays the
// scheduled speaker events (the beep over the queued notes), and the audio
// clock that ties sample positions to host micros. No SDL and no locking here:
// the caller guards a synthesiser shared with its audio thread.
#pragma once

#include <cstdint>
#include <vector>

#include "services/host.h"

namespace derrix {

class SquareSynth {
public:
    // amplitude is the wave's height as a fraction of full scale; rampMicros the
    // length of the fade in at a note's start and the fade out at its end.
    explicit SquareSynth(int sampleRate, double amplitude = 0.2, double rampMicros = 1500.0);

    // Schedules an event; silent ones (rests, frequency 0) are not kept.
    void add(const SoundEvent& event);
    // Fills `count` mono samples, the first at host time startMicros, one every
    // 1/sampleRate second. Events over before startMicros are dropped.
    void render(float* out, int count, std::uint64_t startMicros);
    // Events still kept (sounding or to come).
    std::size_t pending() const { return events_.size(); }
    int sampleRate() const { return rate_; }

private:
    // Frequency sounding at host time t: the beep first, else a note; 0 for silence.
    int frequencyAt(double t) const;

    int rate_;
    double amplitude_;
    double rampStep_;  // gain change per sample
    std::vector<SoundEvent> events_;
    double phase_ = 0.0;  // position in the current period, 0..1
    double gain_ = 0.0;   // envelope, 0..1
    int frequency_ = 0;   // the last frequency sounded, kept through the fade out
};

// Host micros of the samples handed to the audio device: runs on from buffer
// to buffer by the number of samples, and starts again from the host clock
// when the two drift apart by more than maxDriftMicros.
class AudioClock {
public:
    explicit AudioClock(int sampleRate, std::uint64_t maxDriftMicros = 50000);
    // Host time of the first sample of the next buffer of `count` samples.
    std::uint64_t next(std::uint64_t nowMicros, int count);

private:
    int rate_;
    std::uint64_t maxDrift_;
    bool synced_ = false;
    std::uint64_t baseMicros_ = 0;
    std::uint64_t samples_ = 0;  // samples handed out since baseMicros_
};

}  // namespace derrix
