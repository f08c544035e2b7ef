// A new high score: the fanfare, the initials, the exchange sort and the rewrite of DERRIX.HSC.
#pragma once

#include <string>

#include "game/high_scores.h"

namespace derrix {

// Enters the game's score into the table when it qualifies, rewriting the file.
void enterHighScore(Machine& m, GameState& s, HighScoreTable& table);
// Sorts the candidate in row 11 of `entered`, with this score, into the table
// as it is on the disk now and rewrites the file, holding the table's lock
// throughout, so that a second copy of the game finishing at the same time
// cannot lose this row or its own. Throws DataFileError, leaving the file as it
// was, when the table cannot be read or replaced.
void mergeHighScore(const HighScoreTable& entered, double score);
// Reads up to three initials from the keyboard; "???" when none are given.
std::string inputInitials(Machine& m);

}  // namespace derrix
