// The round: its start, the loop of placing pieces, the key dispatch and the wandering obstacle.
#pragma once

#include "game/game.h"

namespace derrix {

// Waits at the start banner, builds the round and sets its targets.
Phase startRound(Machine& m, GameState& s);
// Offers pieces, places them and keeps the clock and the oil going until the round is over.
Phase roundLoop(Machine& m, GameState& s);
// The H, S and Q keys.
void handleKeys(Machine& m, GameState& s);
// Moves the wandering obstacle to another suitable cell.
void moveWanderer(Machine& m, GameState& s);

}  // namespace derrix
