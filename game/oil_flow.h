// The oil: one flow step for the round loop, its quiet twin, and the clearing of a laid dry piece.
#pragma once

#include "game/state.h"

namespace derrix {

void advanceOil(Machine& m, GameState& s);
void advanceOilQuiet(Machine& m, GameState& s);
void replacePiece(Machine& m, GameState& s);

}  // namespace derrix
