// The piece supply: the round's sequence of pieces, the queue below the board,
// and NUMBERS, the shuffle shared with the title.
#pragma once

#include <vector>

#include "game/state.h"

namespace derrix {

// Queue slot x positions 1..4 (index 0 unused); slots lie at y 310.
constexpr int queueSlotX[5] = {0, 19, 82, 146, 228};
constexpr int queueSlotY = 310;

// Fills table(1..n) with a random order of 1..n (table(0) unused).
void permuteNumbers(Machine& m, GameState& s, int n, std::vector<int>& table);
// Fills pieceSequence for the round from the level before the advance.
void buildSequence(Machine& m, GameState& s);
// Moves the queue on by one piece and draws its slots.
void showQueue(Machine& m, GameState& s);
// The piece code at a position of the sequence; positions below 1 start over from the top.
int sequenceAt(const GameState& s, int position);
// The current piece, in slot 4.
int currentPiece(const GameState& s);

}  // namespace derrix
