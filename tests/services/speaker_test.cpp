// Tests of the speaker on the headless host: what playMusic, tone and beep
// schedule, when they return in background and foreground mode, and the wait
// for room when the note queue is full.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "host/headless/headless_host.h"
#include "services/speaker.h"
#include "services/timing.h"

namespace derrix {
namespace {

using Kind = SoundEvent::Kind;

// Converts a count of speaker steps to whole microseconds by rounding steps × stepMicros to the
// nearest integer. Expected times are built from this per note, so a tune's end is written as
// micros(50) * 7 rather than micros(350), because the two can round differently.
std::uint64_t micros(int steps) { return static_cast<std::uint64_t>(std::llround(steps * stepMicros)); }

// A headless host that also notes the virtual time at which each sound was scheduled.
class RecordingHost : public HeadlessHost {
public:
    // Records the host clock before handing the event on, so scheduledAt[i] is when sound i was
    // scheduled. This differs from its startMicros whenever the caller was held waiting for room
    // in the queue.
    void sound(const SoundEvent& event) override {
        scheduledAt.push_back(nowMicros());
        HeadlessHost::sound(event);
    }
    std::vector<std::uint64_t> scheduledAt;
};

class SpeakerTest : public ::testing::Test {
protected:
    // Moves virtual time on without touching the speaker.
    void advance(std::uint64_t by) { idleUntilMicros(m, host.nowMicros() + by); }
    const std::vector<SoundEvent>& sounds() const { return host.sounds(); }

    // Declared before m because members are built in declaration order and m is constructed with a
    // reference to host.
    RecordingHost host;
    Machine m{host};
};

// After MB the string queues eight notes at octave 0 and length 32 and returns without moving the
// clock from 5000. Each note lasts 25 steps but sounds only 21 of them, and each starts where the
// previous one ended.
TEST_F(SpeakerTest, BackgroundTuneReturnsAtOnceAndPlaysBackToBack) {
    advance(5000);
    playMusic(m, "MBO0L32CABCDEFG");
    EXPECT_EQ(host.nowMicros(), 5000u);
    const int expected[] = {65, 110, 123, 65, 73, 82, 87, 98};
    ASSERT_EQ(sounds().size(), 8u);
    std::uint64_t start = 5000;
    for (std::size_t i = 0; i < 8; ++i) {
        const SoundEvent& e = sounds()[i];
        EXPECT_EQ(e.kind, Kind::note) << i;
        EXPECT_EQ(e.frequency, expected[i]) << i;
        EXPECT_EQ(e.startMicros, start) << i;
        EXPECT_EQ(e.endMicros - e.startMicros, micros(25)) << i;
        EXPECT_EQ(e.soundMicros, micros(21)) << i;
        start = e.endMicros;
    }
    // queueEndMicros marks the end of the last queued note, and pendingEnds holds one entry per
    // note still queued.
    EXPECT_EQ(m.speaker.queueEndMicros, start);
    EXPECT_EQ(m.speaker.pendingEnds.size(), 8u);
}

// Without MB the call returns only when the seventh note ends. At length 16 each note lasts 50
// steps, so the clock reaches 7 × micros(50).
TEST_F(SpeakerTest, ForegroundTuneHoldsTheCallerUntilItsLastNoteHasSounded) {
    playMusic(m, "L16O0CDEFGAB");
    ASSERT_EQ(sounds().size(), 7u);
    EXPECT_EQ(sounds().back().frequency, 123);
    EXPECT_EQ(sounds().back().endMicros, micros(50) * 7);
    EXPECT_EQ(host.nowMicros(), sounds().back().endMicros);
    EXPECT_EQ(m.speaker.queueEndMicros, host.nowMicros());
}

// The second string has no MB, yet the clock stays at 0. Its seven notes queue behind the first
// string's 25-step note, ending at 25 + 7 × 50 steps.
TEST_F(SpeakerTest, BackgroundModePersistsIntoStringsWithoutMB) {
    playMusic(m, "MBL32O0C");
    playMusic(m, "L16O0CDEFGAB");
    EXPECT_EQ(host.nowMicros(), 0u);
    ASSERT_EQ(sounds().size(), 8u);
    EXPECT_EQ(sounds()[1].startMicros, sounds()[0].endMicros);  // appended behind the queued note
    EXPECT_EQ(m.speaker.queueEndMicros, micros(25) + 7 * micros(50));
}

// The wait depends on the mode in force at the end of the string, not at its start. "C MF" queues
// a second 100-step note behind the first, then switches to foreground and waits until both have
// ended.
TEST_F(SpeakerTest, TheModeTheStringLeavesDecidesTheWait) {
    playMusic(m, "L8CMB");  // ends in background mode: no wait
    EXPECT_EQ(host.nowMicros(), 0u);
    playMusic(m, "C MF");   // ends in foreground mode: waits for both notes
    EXPECT_EQ(host.nowMicros(), 2 * micros(100));
    EXPECT_FALSE(m.speaker.music.background);
}

// Settings alone schedule no sound. The later "C" uses them: at T200 a length-16 note lasts 30
// steps instead of the 50 seen without T, and staccato sounds only 22 of those steps.
TEST_F(SpeakerTest, MusicStatePersistsAcrossCalls) {
    playMusic(m, "MBO2L16T200MS");
    EXPECT_TRUE(sounds().empty());
    playMusic(m, "C");
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0].frequency, 262);
    EXPECT_EQ(sounds()[0].endMicros, micros(30));
    EXPECT_EQ(sounds()[0].soundMicros, micros(22));
}

// Both P8 and N0 yield a rest event with frequency 0. All four events last 100 steps back to back.
// Normal articulation sounds C for 87 steps, and after ML the D sounds all 100.
TEST_F(SpeakerTest, RestsAreSilentEventsAndArticulationStaysInsideTheNote) {
    playMusic(m, "MBL8CP8N0MLD");
    ASSERT_EQ(sounds().size(), 4u);
    const Kind kinds[] = {Kind::note, Kind::rest, Kind::rest, Kind::note};
    for (std::size_t i = 0; i < 4; ++i) {
        const SoundEvent& e = sounds()[i];
        EXPECT_EQ(e.kind, kinds[i]) << i;
        EXPECT_EQ(e.startMicros, micros(100) * i) << i;
        EXPECT_EQ(e.endMicros - e.startMicros, micros(100)) << i;
    }
    EXPECT_EQ(sounds()[0].soundMicros, micros(87));
    EXPECT_EQ(sounds()[1].frequency, 0);
    EXPECT_EQ(sounds()[1].soundMicros, 0u);
    EXPECT_EQ(sounds()[2].frequency, 0);
    EXPECT_EQ(sounds()[3].soundMicros, micros(100));  // legato sounds the whole length
}

// The clock is moved 1000 µs past the end of the only note, so D starts at the current time rather
// than at the stale queue end. The ended note's entry is dropped from pendingEnds, leaving one.
TEST_F(SpeakerTest, SoundsQueuedAfterTheQueueRanDryStartNow) {
    playMusic(m, "MBL8C");
    advance(micros(100) + 1000);
    playMusic(m, "D");
    ASSERT_EQ(sounds().size(), 2u);
    EXPECT_EQ(sounds()[1].startMicros, host.nowMicros());
    EXPECT_EQ(m.speaker.pendingEnds.size(), 1u);
}

TEST_F(SpeakerTest, FullQueueWaitsForItsOldestSound) {
    // 40 notes of 5 steps: the 33rd and later wait for the oldest queued note to end.
    playMusic(m, "MBT255L64CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC");
    const auto& ev = sounds();
    ASSERT_EQ(ev.size(), 40u);
    for (std::size_t i = 1; i < ev.size(); ++i) EXPECT_EQ(ev[i].startMicros, ev[i - 1].endMicros) << i;
    for (std::size_t i = 0; i < ev.size(); ++i) {
        // The first noteQueueCapacity notes are handed over at time 0. Note i after that is handed
        // over only when note i − noteQueueCapacity ends and frees a slot.
        std::uint64_t expectedAt = i < noteQueueCapacity ? 0 : ev[i - noteQueueCapacity].endMicros;
        EXPECT_EQ(host.scheduledAt[i], expectedAt) << i;
    }
    // Background mode returns as soon as the last note is queued. Note 39 was scheduled at the end
    // of note 7, which means the capacity is 32.
    EXPECT_EQ(host.nowMicros(), ev[7].endMicros);
    EXPECT_EQ(m.speaker.pendingEnds.size(), noteQueueCapacity);
}

// Ticks become steps at about 22 per tick, rounded. For example 0.5 → 11 and 0.2 → 4.4 → 4. A
// zero, negative, NaN or very small count still gives one step.
TEST_F(SpeakerTest, ToneStepsRoundFromTicks) {
    struct Case { double ticks; int steps; };
    const Case cases[] = {{0.1, 2}, {0.2, 4}, {0.5, 11}, {1.0, 22}, {2.5, 55},
                          {0.01, 1}, {0.0, 1}, {-3.0, 1}, {NAN, 1}};
    // Background mode is set directly, so no tone waits and the clock stays at 0.
    m.speaker.music.background = true;
    for (const auto& c : cases) {
        std::size_t before = sounds().size();
        std::uint64_t start = m.speaker.queueEndMicros;
        tone(m, 300, c.ticks);
        ASSERT_EQ(sounds().size(), before + 1) << c.ticks;
        const SoundEvent& e = sounds().back();
        EXPECT_EQ(e.kind, Kind::tone);
        EXPECT_EQ(e.frequency, 300);
        EXPECT_EQ(e.startMicros, start) << c.ticks;
        EXPECT_EQ(e.endMicros - e.startMicros, micros(c.steps)) << c.ticks;
        // A tone sounds for its whole length, unlike a note.
        EXPECT_EQ(e.soundMicros, micros(c.steps)) << c.ticks;
    }
    EXPECT_EQ(host.nowMicros(), 0u);
}

// A foreground tone first waits for the three queued 100-step notes to end. It then returns at the
// moment it starts, not when it ends.
TEST_F(SpeakerTest, ForegroundToneWaitsForTheQueueThenReturnsWhileItSounds) {
    playMusic(m, "MBL8CDE");
    m.speaker.music.background = false;
    tone(m, 200, 0.5);
    ASSERT_EQ(sounds().size(), 4u);
    const SoundEvent t = sounds().back();  // a copy: the list grows below
    EXPECT_EQ(host.nowMicros(), 3 * micros(100));
    EXPECT_EQ(t.startMicros, host.nowMicros());
    EXPECT_EQ(t.endMicros, host.nowMicros() + micros(11));
    // A second foreground tone waits for the first.
    tone(m, 100, 0.1);
    EXPECT_EQ(host.nowMicros(), t.endMicros);
    EXPECT_EQ(sounds().back().startMicros, t.endMicros);
}

// In background mode the tone simply joins the queue at 300 steps.
TEST_F(SpeakerTest, BackgroundToneQueuesBehindTheNotesAtOnce) {
    playMusic(m, "MBL8CDE");
    tone(m, 100, 0.2);
    EXPECT_EQ(host.nowMicros(), 0u);
    EXPECT_EQ(sounds().back().startMicros, 3 * micros(100));
}

// A beep starts at the current time even though the half-length note is still queued. It sounds at
// 800 Hz for 250000 µs and holds the caller until its end at 251000. It takes no place in the note
// queue, so queueEndMicros and pendingEnds stay as they were.
TEST_F(SpeakerTest, BeepSoundsAtOnceOverTheQueueAndWaits) {
    playMusic(m, "MBL2O0C");
    const std::uint64_t queueEnd = m.speaker.queueEndMicros;
    advance(1000);
    beep(m);
    ASSERT_EQ(sounds().size(), 2u);
    const SoundEvent& b = sounds().back();
    EXPECT_EQ(b.kind, Kind::beep);
    EXPECT_EQ(b.frequency, 800);
    EXPECT_EQ(b.startMicros, 1000u);
    EXPECT_EQ(b.soundMicros, 250000u);
    EXPECT_EQ(b.endMicros, 251000u);
    EXPECT_EQ(host.nowMicros(), 251000u);
    EXPECT_EQ(m.speaker.queueEndMicros, queueEnd);  // the queued note keeps its place
    EXPECT_EQ(m.speaker.pendingEnds.size(), 1u);
}

}  // namespace
}  // namespace derrix
