// The speed file DERRIX.SPD and the sound switch.
#pragma once

#include "game/state.h"

namespace derrix {

constexpr const char* speedFile = "DERRIX.SPD";

// Sets speed from DERRIX.SPD's first item, or to 1 without the file.
void readSpeedFile(Machine& m, GameState& s);
// The S key: flips soundOff and shows the new setting for a second.
void toggleSound(Machine& m, GameState& s);

}  // namespace derrix
