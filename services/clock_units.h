// The PC's units of time, in one place for the machine, every host and tool:
// the timer's rate, the tick that holds a moment, the length of a day, and the
// time of day and date as the game writes them (HH:MM:SS, MM-DD-YYYY).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "services/host.h"

namespace derrix {

// The timer ticks 1193182 times every 65536 seconds (about 18.2 a second).
constexpr std::uint64_t tickNumerator = 1193182;
constexpr std::uint64_t tickDenominatorMicros = 65536ull * 1000000;
constexpr double ticksPerSecond = 1193182.0 / 65536.0;
constexpr std::int64_t microsPerDay = 86400LL * 1000000;

// The tick that holds a moment (micros since the machine was switched on).
std::uint64_t tickAt(std::uint64_t micros);
// The micros at which tick number `tick` begins.
std::uint64_t tickStartMicros(std::uint64_t tick);

// HH:MM:SS, two digits each, as microseconds since midnight; nothing otherwise.
std::optional<std::int64_t> parseClockText(std::string_view text);
// MM-DD-YYYY, a real day of the calendar; nothing otherwise.
std::optional<Date> parseDateText(std::string_view text);

// The date `days` days after `date`; a date no calendar has stays as it is.
Date dateAfterDays(Date date, std::int64_t days);
// The computer's time of day and date once the machine has run `machineMicros`
// from a start at `startTimeOfDay` (micros since midnight) on `startDate`:
// the clock every host keeps, so that a run is the same wherever it runs.
std::int64_t timeOfDayAfter(std::int64_t startTimeOfDay, std::uint64_t machineMicros);
Date dateAfter(Date startDate, std::int64_t startTimeOfDay, std::uint64_t machineMicros);

}  // namespace derrix
