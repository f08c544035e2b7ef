// The start-up check of the sprite sheet: its blocks must carry the colours
// the rules read, or the board would hold nothing the game can find.
#pragma once

#include <string>

#include "services/machine.h"

namespace derrix {

// Checks the sheet just loaded on the drawing page (page 0): the empty cell
// clean at every point the rules probe, the fixed corners of the source, well
// and obstacle, the channels of the pieces and links at their openings and
// middle, the stop colour of the valves and the oil drop all in the oil
// colour. Gives what is wrong with the
// first tile that fails, or "" when the sheet is usable.
std::string sheetProblem(const Machine& m);

}  // namespace derrix
