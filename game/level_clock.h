// The countdown of a round, measured on the time of day, and elapsedText.
#pragma once

#include <string>

#include "game/state.h"

namespace derrix {

// endTime minus startTime as HH:MM:SS, modulo 24 hours; "ERROR" for short times.
std::string elapsedText(const std::string& startTime, const std::string& endTime);
// One countdown step; sets oilFlowing when the countdown is over.
void updateClock(Machine& m, GameState& s);

}  // namespace derrix
