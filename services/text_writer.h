// The graphics text writer: the PC's 8 by 14 character set drawn into the page
// at drawOffset, in a foreground and a background colour (-1: transparent).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/machine.h"

namespace derrix {

// The 14 rows of the glyph of a code page 437 character, most significant bit leftmost.
const std::uint8_t* glyph14(unsigned char code);

// Selects the 8 by 14 character set for graphics text (25 rows of 80 cells).
void selectFont14(Machine& m);
// Draws text with its top-left pixel at (x, y).
void drawTextAt(Machine& m, const std::string& text, int x, int y, int fg, int bg);
// Draws text from text cell (row, column), 1-based.
void drawTextCell(Machine& m, const std::string& text, int row, int column, int fg, int bg);
// Reads back `length` characters drawn in colour fg from text cell (row, column)
// of the page at pageOffset. A cell that matches no glyph of `alphabet` (every
// character from code 32 up when it is empty) reads as '?'.
std::string readTextCells(const Machine& m, std::uint16_t pageOffset, int row, int column, int length,
                          int fg, std::string_view alphabet = {});

}  // namespace derrix
