// A new high score: the fanfare, the initials, the exchange sort and the rewrite of DERRIX.HSC.
#pragma once

#include <string>

#include "game/high_scores.h"

namespace derrix {

// Enters the game's score into the table when it qualifies, rewriting the file.
void enterHighScore(Machine& m, GameState& s, HighScoreTable& table);
// Reads up to three initials from the keyboard; "???" when none are given.
std::string inputInitials(Machine& m);

}  // namespace derrix
