// The system clock: the tick counter of 1193182/65536 Hz, delays counted in its
// changes, the time of day as text and its in-program adjustment, and the date.
#pragma once

#include <cstdint>
#include <string>

#include "services/clock_units.h"
#include "services/machine.h"

namespace derrix {

// The tick counter: changes of the system clock since the machine was switched on.
std::uint64_t tickCount(Machine& m);
// Waits for n changes of the tick counter; n <= 0 returns at once.
void delayTicks(Machine& m, int n);
// Waits for 18 * n tick changes.
void delaySeconds(Machine& m, int n);
// Waits until the host clock reaches the deadline (input arriving does not end it).
void idleUntilMicros(Machine& m, std::uint64_t deadline);

// The time of day as seen by the game, microseconds since midnight (0..day-1).
std::int64_t timeOfDayMicros(Machine& m);
// The time of day as HH:MM:SS, rounded to the nearest second.
std::string clockText(Machine& m);
// Sets the game's time of day to HH:MM:SS (hundredths 0). The computer's clock is never touched.
void setClock(Machine& m, const std::string& time);
// The date as MM-DD-YYYY.
std::string dateText(Machine& m);
// The time of day counted in clock ticks since midnight (what reseeding mixes in).
std::int64_t ticksSinceMidnight(Machine& m);

}  // namespace derrix
