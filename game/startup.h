// Start-up: the checks, the splash, the tile catalogue and the first showing of the playfield.
#pragma once

#include "game/state.h"

namespace derrix {

// From launch to the first round start; ends the program through startFailure
// when a picture or the mouse is missing.
void startUp(Machine& m, GameState& s);
// The one start-up failure message, then the end of the program.
[[noreturn]] void startFailure(Machine& m);
// The first showing of the playfield, with the title.
void boardIntro(Machine& m, GameState& s);

}  // namespace derrix
