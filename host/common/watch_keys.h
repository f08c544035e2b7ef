// What the player's keys do while a replay is watched: leave, pause or go on,
// one timer tick at a time, or another speed. Keys by their physical position
// (USB usage numbers), so the page and any other host can share the table.
#pragma once

#include <cstdint>
#include <string>

#include "host/common/pacing.h"

namespace derrix {

// A replay's single step: one tick of the timer, the game's own beat.
constexpr std::uint64_t watchStepMicros = 54925;

struct WatchKey {
    enum class Does { nothing, leave, pause, step, speed };
    Does does = Does::nothing;
    unsigned speed = 1;  // for speed: times real speed, 0 as fast as it goes
    friend bool operator==(const WatchKey&, const WatchKey&) = default;
};

// The key at position `usage`: Esc and Q leave, space, P and Pause pause or
// go on, the right arrow and the full stop step, 1, 2, 4 and 8 set that many
// times real speed and 0 the fastest.
WatchKey watchKey(int usage);
// The caption over a watched picture: the automatic player's demo, and a
// replay with its speed (PAUSED, MAX, 2X ...) or its end, and its name.
constexpr const char* demoCaption = "DEMO - PRESS A KEY TO LEAVE";
std::string replayCaption(const Pacing& pacing, bool ended, const std::string& name);
// Does what the key asks of the machine's clock at real time `real`; true
// when it asks to leave, which is the host's to do.
bool steerClock(Pacing& pacing, const WatchKey& key, std::uint64_t real);

}  // namespace derrix
