// The level layout: source, oil well, obstacles and bonus links of a round.
#pragma once

#include <string>

#include "game/state.h"

namespace derrix {

void layoutLevel(Machine& m, GameState& s);
void placeOilWell(Machine& m, GameState& s);
void placeObstacles(Machine& m, GameState& s);
void placeLinksA(Machine& m, GameState& s);
void placeLinksB(Machine& m, GameState& s);
// The last digit of the level as text.
std::string levelDigit(int level);

}  // namespace derrix
