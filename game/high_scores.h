// The high score file DERRIX.HSC and the table screen on page 1.
#pragma once

#include <array>
#include <string>

#include "game/state.h"

namespace derrix {

// The table as read from the file: rows 1..10 from the file, row 11 the candidate.
struct HighScoreTable {
    std::array<std::string, 13> name;
    std::array<std::string, 13> score;
    std::array<std::string, 13> level;
    std::array<std::string, 13> date;
};

constexpr const char* highScoreFile = "DERRIX.HSC";
// Each of the ten lines of a new file.
constexpr const char* defaultHighScoreRecord = "---,0,0,----------\r\n";

// Writes the ten default records to DERRIX.HSC.
void createHighScoreFile(Machine& m);
// Reads DERRIX.HSC as 40 items into rows 1..10, names padded to three characters.
// A file that cannot be read as expected ends the program with the error's message.
HighScoreTable readHighScoreFile(Machine& m);
// Draws the window, headings and the ten rows read from the file on the drawing page.
HighScoreTable drawScoreTable(Machine& m);
// The H key's and the game over's table screen.
void showHighScores(Machine& m, GameState& s);

}  // namespace derrix
