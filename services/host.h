// The contract between the emulated PC and the world outside it.
// A host supplies only what a real machine got from outside: the passing of
// time, the computer's time of day and date, input, a screen to show the
// displayed page on, and a speaker. The desktop host (SDL2) and the headless
// host (virtual clock, scripted input) implement it; the game never sees it.
#pragma once

#include <cstdint>

namespace derrix {

struct Machine;

// The computer's calendar date.
struct Date {
    int year = 1991;
    int month = 3;
    int day = 1;
};

// One thing for the speaker to sound: a queued tone or note, a rest, or the beep.
// Times are host micros (nowMicros); frequency 0 means silence.
struct SoundEvent {
    enum class Kind { tone, note, rest, beep };
    Kind kind = Kind::tone;
    std::uint64_t startMicros = 0;
    std::uint64_t soundMicros = 0;  // how long the speaker sounds, from startMicros
    std::uint64_t endMicros = 0;    // when the next queued sound may begin
    int frequency = 0;
};

class Host {
public:
    virtual ~Host() = default;

    // Monotonic microseconds since the machine was switched on. The tick counter
    // and the speaker's schedule are derived from it. Called by the services.
    virtual std::uint64_t nowMicros() = 0;

    // The computer's own time of day, microseconds since midnight. The program
    // never sets it: clockText adds the machine's own offset (see setClock).
    virtual std::int64_t timeOfDayMicros() = 0;

    // The computer's date. Called by dateText.
    virtual Date today() = 0;

    // Block until nowMicros() >= deadline, or earlier when input arrives, and
    // deliver any input into the machine (pressKey, pressButton, moveMouse).
    // Throws ProgramExit when the player closes the program. Called by every
    // wait and poll of the services; a caller re-checks its condition after it.
    virtual void idleUntil(Machine& machine, std::uint64_t deadline) = 0;

    // Show the machine's screen now: the displayed page (or the text screen)
    // and the mouse pointer. Called at once by setDisplayOffset and the mode
    // switches; hosts also present by themselves when Machine::frameDirty is set.
    virtual void present(const Machine& machine) = 0;

    // The speaker: a sound was scheduled. Called by tone, beep and playMusic.
    virtual void sound(const SoundEvent& event) = 0;
};

}  // namespace derrix
