// The high score file DERRIX.HSC and the table screen on page 1.
#pragma once

#include <array>
#include <string>
#include <vector>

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

// How an item of a data file ends: a text item at a comma or a line end, a
// number item also at a blank.
enum class ItemKind { text, number };
// The longest line a data file may have while its items are read.
constexpr int longestDataLine = 255;
// Reads the first `count` items of a data file, blanks around each dropped. A
// file that cannot be opened or read as expected (too few items, a line over
// longestDataLine characters, control characters) ends the program through
// fileFailure with the error's message.
std::vector<std::string> readDataItems(Machine& m, const std::string& fileName, int count,
                                       ItemKind kind);
// Replaces a data file with new contents without ever losing it: the contents
// go to a temporary file beside it, which then takes the file's place. A failed
// write ends the program through fileFailure and leaves the old file as it was.
void replaceDataFile(Machine& m, const std::string& fileName, const std::string& contents);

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
