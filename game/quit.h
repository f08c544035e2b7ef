// The quit question of the Q key.
#pragma once

#include "game/state.h"

namespace derrix {

// Lays the quit question over cells 5..7 of row 4 and waits for Y or N; returns on N.
void confirmQuit(Machine& m, GameState& s);

}  // namespace derrix
