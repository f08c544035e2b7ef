// Start-up: the checks, the splash, the tile catalogue and the first showing of the playfield.
#pragma once

#include <string>

#include "game/state.h"

namespace derrix {

// From launch to the first round start; ends the program through startFailure
// when a picture or the mouse is missing, or a picture is not one the game can use.
void startUp(Machine& m, GameState& s);
// The one start-up failure message, with the cause as one line on standard
// error (when there is one), then the end of the program.
[[noreturn]] void startFailure(Machine& m, const std::string& detail = "");
// The first showing of the playfield, with the title.
void boardIntro(Machine& m, GameState& s);

}  // namespace derrix
