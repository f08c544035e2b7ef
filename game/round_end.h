// Targets, the end of a round, bonus rounds, game over and a new game.
#pragma once

#include "game/game.h"

namespace derrix {

void showTargets(Machine& m, GameState& s);
Phase endRound(Machine& m, GameState& s);
Phase gameOver(Machine& m, GameState& s);
Phase newGame(Machine& m, GameState& s);
void bonusRoundOpening(Machine& m, GameState& s);
// Whether the well probe shows oil.
bool wellHoldsOil(const Machine& m, const GameState& s);

}  // namespace derrix
