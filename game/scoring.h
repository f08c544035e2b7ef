// Points on the screen and the awards of a round's end.
#pragma once

#include "game/state.h"

namespace derrix {

void showScore(Machine& m, GameState& s);
void showCrossCount(Machine& m, GameState& s);
void removeUnfilledPieces(Machine& m, GameState& s);
void removeUnfilledPiece(Machine& m, GameState& s, int column, int row);
void countOilLinks(Machine& m, GameState& s);
void awardOilLinks(Machine& m, GameState& s);
// The well bonus, paid when the oil reached the well.
void awardOilWell(Machine& m, GameState& s, bool wellReached);
void awardCrosses(Machine& m, GameState& s);
// Counts the score line up from base by amount in steps, a tick each.
void countUp(Machine& m, GameState& s, double base, int amount, int step);

}  // namespace derrix
