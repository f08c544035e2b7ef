// The desktop speaker's square waves: pitch, loudness, the fades at a note's
// edges, the beep sounding over queued notes, silence between events, buffers
// that join without a seam, and the audio clock's running time and resync.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/common/square_wave.h"

namespace derrix {
namespace {

// 48 kHz makes one millisecond 48 samples, so 480 samples are 10 ms.
constexpr int rate = 48000;
constexpr double amplitude = 0.2;
constexpr double microsPerSample = 1e6 / rate;

// Builds an event from milliseconds; its end is its start plus the time it sounds.
SoundEvent event(SoundEvent::Kind kind, std::uint64_t startMs, std::uint64_t soundMs, int frequency) {
    SoundEvent e;
    e.kind = kind;
    e.startMicros = startMs * 1000;
    e.soundMicros = soundMs * 1000;
    e.endMicros = e.startMicros + e.soundMicros;
    e.frequency = frequency;
    return e;
}

SoundEvent note(std::uint64_t startMs, std::uint64_t soundMs, int frequency) {
    return event(SoundEvent::Kind::note, startMs, soundMs, frequency);
}

// The buffer starts filled with 1.0, so a test that expects silence also proves that the synth
// writes a zero to every sample it leaves quiet.
std::vector<float> render(SquareSynth& synth, std::size_t count, std::uint64_t startMicros = 0) {
    std::vector<float> out(count, 1.0f);
    synth.render(out.data(), static_cast<int>(count), startMicros);
    return out;
}

// Converts milliseconds to a truncated sample index: 100 ms is 100000 / 20.833 = 4800.
std::size_t sampleAt(double ms) { return static_cast<std::size_t>(ms * 1000 / microsPerSample); }

// Sign changes of the wave between two times: two per period.
int crossings(const std::vector<float>& s, double fromMs, double toMs) {
    int n = 0;
    for (std::size_t i = sampleAt(fromMs) + 1; i < sampleAt(toMs); ++i) {
        // Zero counts as non-negative, so a wave at exactly 0 changes sign only when it goes below
        // zero.
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    }
    return n;
}

float peak(const std::vector<float>& s, double fromMs, double toMs) {
    float p = 0;
    for (std::size_t i = sampleAt(fromMs); i < sampleAt(toMs); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

TEST(SquareSynth, IsSilentWithoutEvents) {
    SquareSynth synth(rate);
    const auto s = render(synth, 4800);
    EXPECT_EQ(peak(s, 0, 100), 0.0f);
}

// A rest and a note that lasts 0 ms are not queued at all.
TEST(SquareSynth, KeepsNoRestsOrSilentEvents) {
    SquareSynth synth(rate);
    synth.add(event(SoundEvent::Kind::rest, 0, 50, 0));
    synth.add(note(0, 0, 440));
    EXPECT_EQ(synth.pending(), 0u);
}

TEST(SquareSynth, SoundsTheNoteAtItsPitchAndVolumeOnlyWhileItLasts) {
    struct Case { int frequency; };
    for (const Case c : {Case{65}, Case{440}, Case{1000}, Case{4186}}) {
        SquareSynth synth(rate, amplitude);
        synth.add(note(100, 500, c.frequency));
        const auto s = render(synth, sampleAt(800));
        // The window from 150 to 550 ms leaves out the fades at 100 and 600 ms; at 440 Hz, 2 * 440
        // * 400 / 1000 = 352 crossings.
        const int expected = 2 * c.frequency * 400 / 1000;  // 150..550 ms
        EXPECT_NEAR(crossings(s, 150, 550), expected, 2) << c.frequency;
        EXPECT_LE(peak(s, 100, 600), amplitude * 1.001) << c.frequency;
        EXPECT_GE(peak(s, 150, 550), amplitude * 0.95) << c.frequency;
        EXPECT_EQ(peak(s, 0, 100), 0.0f) << "before " << c.frequency;
        // The default fade-out must be over within 3 ms after the note ends at 600 ms.
        EXPECT_EQ(peak(s, 603, 800), 0.0f) << "after the fade " << c.frequency;
    }
}

TEST(SquareSynth, FadesInAndOutAtTheNotesEdges) {
    const double rampMicros = 1500;
    SquareSynth synth(rate, amplitude, rampMicros);
    synth.add(note(10, 20, 500));
    const auto s = render(synth, sampleAt(40));
    // 1500 µs is 72 samples at 48 kHz.
    const double rampSamples = rampMicros / microsPerSample;
    const std::size_t start = sampleAt(10);
    for (std::size_t k = 0; k < static_cast<std::size_t>(rampSamples); ++k) {
        // The bound rises linearly through the ramp: the first sample may reach at most 0.2 * 1.5
        // / 72, about 0.004.
        EXPECT_LE(std::fabs(s[start + k]), amplitude * (static_cast<double>(k) + 1.5) / rampSamples)
            << "sample " << k << " of the fade in";
    }
    // The last sounding sample is loud; the fade out then takes the ramp's time.
    const std::size_t end = sampleAt(30);
    EXPECT_GE(peak(s, 29.5, 30), amplitude * 0.9);
    for (std::size_t k = 0; k < static_cast<std::size_t>(rampSamples); ++k) {
        // The mirror bound falls from full height to zero over the 72 samples after the note's
        // end.
        EXPECT_LE(std::fabs(s[end + k]), amplitude * (rampSamples - static_cast<double>(k) + 0.5) / rampSamples)
            << "sample " << k << " of the fade out";
    }
    // From 30 + 1.5 + 0.05 = 31.55 ms on, the fade is over and the output is exactly zero.
    EXPECT_EQ(peak(s, 30 + rampMicros / 1000 + 0.05, 40), 0.0f);
}

TEST(SquareSynth, JoinsAdjacentNotesWithoutAFade) {
    SquareSynth synth(rate, amplitude);
    synth.add(note(0, 50, 200));
    synth.add(note(50, 50, 300));
    const auto s = render(synth, sampleAt(100));
    // Around the change the wave stays at full height: most samples are near the top.
    int loud = 0;
    int total = 0;
    // The 4 ms around the change are 192 samples; a fade at the join would pull many of them below
    // 95% of full height.
    for (std::size_t i = sampleAt(48); i < sampleAt(52); ++i, ++total) {
        if (std::fabs(s[i]) > amplitude * 0.95) ++loud;
    }
    EXPECT_GT(loud, total * 9 / 10);
    // The second note is 300 Hz: 2 * 300 * 40 / 1000 = 24 crossings from 55 to 95 ms.
    EXPECT_NEAR(crossings(s, 55, 95), 2 * 300 * 40 / 1000, 2);
}

TEST(SquareSynth, TheBeepSoundsOverTheQueuedNotes) {
    // The order in which the beep and the note are added must not matter.
    for (const bool beepFirst : {false, true}) {
        SquareSynth synth(rate);
        const SoundEvent beep = event(SoundEvent::Kind::beep, 50, 50, 2000);
        if (beepFirst) synth.add(beep);
        synth.add(note(0, 200, 500));
        if (!beepFirst) synth.add(beep);
        const auto s = render(synth, sampleAt(200));
        EXPECT_NEAR(crossings(s, 10, 45), 2 * 500 * 35 / 1000, 2) << beepFirst;
        // While the beep lasts, from 50 to 100 ms, only its 2000 Hz is heard; afterwards the 500
        // Hz note goes on to 200 ms.
        EXPECT_NEAR(crossings(s, 55, 95), 2 * 2000 * 40 / 1000, 2) << beepFirst;
        EXPECT_NEAR(crossings(s, 105, 195), 2 * 500 * 90 / 1000, 2) << beepFirst;
    }
}

TEST(SquareSynth, ARestBetweenNotesIsSilent) {
    SquareSynth synth(rate);
    synth.add(note(0, 20, 300));
    synth.add(event(SoundEvent::Kind::rest, 20, 20, 0));
    synth.add(note(40, 20, 300));
    const auto s = render(synth, sampleAt(60));
    // The first note's fade is over by 22 ms, and the rest keeps everything silent until the
    // second note starts at 40 ms.
    EXPECT_EQ(peak(s, 22, 40), 0.0f);
    EXPECT_GT(peak(s, 45, 55), 0.15f);
}

TEST(SquareSynth, PitchesAboveHalfTheSampleRateStaySilent) {
    SquareSynth synth(rate);
    // 30000 Hz is above 24000 Hz, half of 48 kHz.
    synth.add(note(0, 50, 30000));
    const auto s = render(synth, sampleAt(50));
    EXPECT_EQ(peak(s, 0, 50), 0.0f);
}

TEST(SquareSynth, BuffersJoinWithoutASeam) {
    SquareSynth whole(rate);
    SquareSynth pieces(rate);
    for (SquareSynth* synth : {&whole, &pieces}) {
        synth->add(note(3, 40, 333));
        synth->add(event(SoundEvent::Kind::beep, 20, 10, 1234));
    }
    const auto a = render(whole, 2400);
    std::vector<float> b;
    for (int part = 0; part < 10; ++part) {
        // Ten buffers of 240 samples, each starting 5 ms after the last; the wave's phase must
        // carry across the joins, including the beep from 20 to 30 ms.
        const auto piece = render(pieces, 240, static_cast<std::uint64_t>(part) * 5000);
        b.insert(b.end(), piece.begin(), piece.end());
    }
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-6) << "sample " << i;
}

TEST(SquareSynth, DropsEventsThatEndedBeforeTheBuffer) {
    SquareSynth synth(rate);
    synth.add(note(0, 10, 440));
    synth.add(note(100, 10, 440));
    // The buffer covers 50 to 60 ms: the note that ended at 10 ms is dropped, and the one at 100
    // ms is kept.
    render(synth, 480, 50000);
    EXPECT_EQ(synth.pending(), 1u);
    render(synth, 480, 200000);
    EXPECT_EQ(synth.pending(), 0u);
}

TEST(AudioClock, RunsOnBySamplesAndResynchronisesWhenItDrifts) {
    // The second argument is the drift allowed, 50 ms, before the clock starts again from the time
    // it is given.
    AudioClock clock(rate, 50000);
    EXPECT_EQ(clock.next(1000000, 480), 1000000u);  // the first buffer starts now
    EXPECT_EQ(clock.next(1003000, 480), 1010000u);  // 480 samples are 10 ms, whatever now says
    // The running time would be 1020000, which is exactly 50 ms from now; that is not more than
    // the limit, so the clock keeps running.
    EXPECT_EQ(clock.next(1070000, 480), 1020000u);  // 50 ms behind: still running on
    // The running time would be 1030000, and now is 50.001 ms past it, so the clock starts again.
    EXPECT_EQ(clock.next(1080001, 480), 1080001u);  // more than 50 ms: starts again from now
    EXPECT_EQ(clock.next(1085000, 480), 1090001u);
    // The running time would be 1100001, which is 100 ms ahead of now.
    EXPECT_EQ(clock.next(1000000, 480), 1000000u);  // ahead by more than 50 ms: starts again too
}

TEST(AudioClock, AddsUpManySmallBuffersWithoutRoundingDrift) {
    AudioClock clock(44100, 50000);
    // Each call is one sample, 22.68 µs, with now kept exactly on the sample count, so the clock
    // never resyncs.
    for (std::uint64_t i = 0; i < 44100; ++i) clock.next(i * 1000000 / 44100, 1);
    // Only exact sample counting gives 1000000: adding 23 µs per sample would reach 1014300, which
    // is within the 50 ms limit and so would be returned.
    EXPECT_EQ(clock.next(1003000, 1), 1000000u);  // one second of samples, exactly
}

}  // namespace
}  // namespace derrix
