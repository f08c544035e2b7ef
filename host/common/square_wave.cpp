// The square wave synthesiser of the speaker events and the audio clock.
#include "host/common/square_wave.h"

#include <algorithm>
#include <cmath>

namespace derrix {
namespace {

// Band-limited step correction (polyBLEP) around a jump at phase 0.
double polyBlep(double t, double dt) {
    // Within one sample after the jump, the correction rises from -1 to 0. For example, with dt
    // 0.1 and t 0.05, t becomes 0.5 and 0.5+0.5-0.25-1 gives -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Within one sample before the wrap, it rises from 0 towards 1.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

bool covers(const SoundEvent& e, double t) {
    // A half-open span: the event's last micro is start plus length, minus one.
    return t >= static_cast<double>(e.startMicros) &&
           t < static_cast<double>(e.startMicros + e.soundMicros);
}

}  // namespace

SquareSynth::SquareSynth(int sampleRate, double amplitude, double rampMicros)
    : rate_(sampleRate),
      amplitude_(amplitude),
      rampStep_(1.0 / std::max(1.0, rampMicros * sampleRate / 1e6)) {}

void SquareSynth::add(const SoundEvent& event) {
    if (event.frequency <= 0 || event.soundMicros == 0) return;
    events_.push_back(event);
}

int SquareSynth::frequencyAt(double t) const {
    int note = 0;
    for (const SoundEvent& e : events_) {
        if (!covers(e, t)) continue;
        // A beep wins at once. Otherwise the last covering note, in the order added, is kept.
        if (e.kind == SoundEvent::Kind::beep) return e.frequency;
        note = e.frequency;
    }
    return note;
}

void SquareSynth::render(float* out, int count, std::uint64_t startMicros) {
    std::erase_if(events_, [startMicros](const SoundEvent& e) {
        return e.startMicros + e.soundMicros <= startMicros;
    });
    // A fast path: nothing is left to play and the fade out has finished.
    if (events_.empty() && gain_ <= 0.0) {
        std::fill(out, out + count, 0.0f);
        return;
    }
    const double microsPerSample = 1e6 / rate_;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(startMicros) + i * microsPerSample;
        const int f = frequencyAt(t);
        if (f > 0) {
            // Kept once the events stop, so the fade out goes on at the last pitch.
            frequency_ = f;
            gain_ = std::min(1.0, gain_ + rampStep_);
        } else {
            gain_ = std::max(0.0, gain_ - rampStep_);
        }
        const double dt = static_cast<double>(frequency_) / rate_;
        // dt of 0.5 or more means a period of two samples or fewer.
        if (gain_ <= 0.0 || dt >= 0.5) {  // silent, or above what the rate can carry
            out[i] = 0.0f;
            continue;
        }
        double v = phase_ < 0.5 ? 1.0 : -1.0;
        v += polyBlep(phase_, dt);
        // The falling edge at half a period is corrected with the opposite sign.
        v -= polyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
        out[i] = static_cast<float>(v * gain_ * amplitude_);
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= 1.0;
    }
}

AudioClock::AudioClock(int sampleRate, std::uint64_t maxDriftMicros)
    : rate_(sampleRate), maxDrift_(maxDriftMicros) {}

std::uint64_t AudioClock::next(std::uint64_t nowMicros, int count) {
    // For example, at 48000 Hz with 4800 samples handed out since base 1000000, t is 1100000.
    std::uint64_t t = baseMicros_ + samples_ * 1000000 / static_cast<std::uint64_t>(rate_);
    const std::uint64_t drift = t > nowMicros ? t - nowMicros : nowMicros - t;
    // The first call, or drift past the limit, starts again from the host clock.
    if (!synced_ || drift > maxDrift_) {
        synced_ = true;
        baseMicros_ = nowMicros;
        samples_ = 0;
        t = nowMicros;
    }
    // A negative count adds nothing.
    samples_ += static_cast<std::uint64_t>(std::max(0, count));
    return t;
}

}  // namespace derrix
