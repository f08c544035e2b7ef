// The high score file DERRIX.HSC and the table screen on page 1.
#pragma once

#include <array>
#include <optional>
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

// Writes the ten default records to DERRIX.HSC; throws DataFileError when it cannot.
void createHighScoreFile();
// Reads DERRIX.HSC as 40 items into rows 1..10, names padded to three characters.
// Throws DataFileError, naming the file and the error, when it cannot be read.
HighScoreTable readHighScoreFile();
// Draws the window and headings on the drawing page, then the ten rows read
// from the file, or, when it cannot be read, what is wrong with it followed by
// `advice`. Gives the table when it was read.
std::optional<HighScoreTable> drawScoreTable(Machine& m, const std::string& advice);
// Draws the window and headings with a file problem and what it means in place of the rows.
void drawTableProblem(Machine& m, const std::string& problem, const std::string& advice);
// The H key's and the game over's table screen.
void showHighScores(Machine& m, GameState& s);

}  // namespace derrix
