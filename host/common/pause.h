// Pausing the game from outside it: the P and Pause keys, a lost focus, a
// minimised window or a hidden page stop the machine's time; the next click or
// key goes on, and that input never reaches the game. Keeps the time spent
// paused, which a host takes out of the machine's clock, its time of day and
// its speaker. Pure logic, shared by the window and the browser page.
#pragma once

#include <cstdint>

namespace derrix {

// The USB usage number of the Pause key (SDL's scancode, the page's "Pause").
constexpr int usagePause = 72;

class PauseSwitch {
public:
    bool paused() const { return paused_; }
    // Stops the machine's time at real time `now` (again: nothing happens).
    void pause(std::uint64_t now);
    // Lets time run again from real time `now`.
    void resume(std::uint64_t now);
    // Real microseconds spent paused up to `now`, a pause in progress included.
    std::uint64_t heldMicros(std::uint64_t now) const;
    // Real time with the pauses taken out: the clock the machine runs on.
    std::uint64_t runningMicros(std::uint64_t now) const;

    // A key went down: `usage` is its position, `ascii` the character the PC
    // key table gives (0 for none), `repeat` whether the host repeats a held
    // key, `typingText` whether the game now takes letters as text. Pauses on
    // P or Pause, goes on from a pause on any key; true when the game gets it.
    bool keyReachesGame(int usage, int ascii, bool repeat, bool typingText, std::uint64_t now);
    // A mouse button went down; true when the game gets it (a click ends a pause).
    bool buttonReachesGame(std::uint64_t now);

private:
    bool paused_ = false;
    std::uint64_t since_ = 0;  // real time the pause in progress began
    std::uint64_t held_ = 0;   // real time spent in pauses that are over
};

}  // namespace derrix
