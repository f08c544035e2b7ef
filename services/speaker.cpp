// The speaker's note queue, tones, the beep and playMusic. Sounds are scheduled
// on the host's clock back to back behind queueEndMicros; the host is told each
// one as it is queued and plays it when its time comes.
#include <algorithm>
#include <cmath>

#include "services/speaker.h"
#include "services/timing.h"

namespace derrix {

namespace {

// The standard beep: 800 Hz for a quarter of a second.
constexpr int beepFrequency = 800;
constexpr std::uint64_t beepMicros = 250000;
// Longest tone accepted, in ticks (the classic limit of a sound's duration).
constexpr double longestToneTicks = 65535.0;
constexpr double stepsPerTick = 22.0;

std::uint64_t stepsToMicros(int steps) {
    return static_cast<std::uint64_t>(std::llround(std::max(0, steps) * stepMicros));
}

// Waits until the clock reaches the deadline; a deadline already past costs nothing.
void waitUntil(Machine& m, std::uint64_t deadline) {
    if (deadline > m.host.nowMicros()) idleUntilMicros(m, deadline);
}

// Forgets the queued sounds that are over by now.
void dropFinished(Machine& m) {
    std::uint64_t now = m.host.nowMicros();
    auto& ends = m.speaker.pendingEnds;
    ends.erase(std::remove_if(ends.begin(), ends.end(), [now](std::uint64_t end) { return end <= now; }),
               ends.end());
}

// Waits while the queue is full, until its oldest sound has played.
void waitForRoom(Machine& m) {
    for (;;) {
        dropFinished(m);
        auto& ends = m.speaker.pendingEnds;
        if (ends.size() < noteQueueCapacity) return;
        waitUntil(m, *std::min_element(ends.begin(), ends.end()));
    }
}

// Puts one sound at the back of the queue and tells the host about it.
void enqueue(Machine& m, SoundEvent::Kind kind, int frequency, int soundSteps, int totalSteps) {
    waitForRoom(m);
    Speaker& s = m.speaker;
    SoundEvent e;
    e.kind = kind;
    e.startMicros = std::max(m.host.nowMicros(), s.queueEndMicros);
    e.soundMicros = stepsToMicros(soundSteps);
    e.endMicros = e.startMicros + stepsToMicros(totalSteps);
    e.frequency = frequency;
    s.queueEndMicros = e.endMicros;
    s.pendingEnds.push_back(e.endMicros);
    m.host.sound(e);
}

}  // namespace

// Queues a tone of d ticks at 22 steps a tick. Lengths that round below one step
// (or are not numbers) still sound one step; negative frequencies are silent.
void tone(Machine& m, int frequency, double ticks) {
    double wanted = std::isfinite(ticks) ? std::clamp(ticks, 0.0, longestToneTicks) : 0.0;
    int steps = std::max(1, static_cast<int>(std::lround(wanted * stepsPerTick)));
    if (!m.speaker.music.background) waitUntil(m, m.speaker.queueEndMicros);
    enqueue(m, SoundEvent::Kind::tone, std::max(0, frequency), steps, steps);
}

// Sounds the beep at once over whatever the queue is playing, and waits for it.
void beep(Machine& m) {
    SoundEvent e;
    e.kind = SoundEvent::Kind::beep;
    e.startMicros = m.host.nowMicros();
    e.soundMicros = beepMicros;
    e.endMicros = e.startMicros + beepMicros;
    e.frequency = beepFrequency;
    m.host.sound(e);
    waitUntil(m, e.endMicros);
}

// Queues the string's notes and rests; the mode the string leaves decides the wait.
void playMusic(Machine& m, std::string_view text) {
    for (const MusicNote& n : parseMusic(m.speaker.music, text)) {
        if (n.frequency > 0)
            enqueue(m, SoundEvent::Kind::note, n.frequency, n.soundSteps, n.totalSteps);
        else
            enqueue(m, SoundEvent::Kind::rest, 0, 0, n.totalSteps);
    }
    if (!m.speaker.music.background) waitUntil(m, m.speaker.queueEndMicros);
}

}  // namespace derrix
