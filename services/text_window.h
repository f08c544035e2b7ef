// A framed, filled window laid out in the cells of the graphics text grid.
#pragma once

#include "services/machine.h"

namespace derrix {

// Interior rows top..bottom and columns left..right of the 80 by 25 text grid (1-based).
struct TextRect {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;
};

// The frame's line styles.
enum class FrameStyle { blank = 0, single = 1, doubled = 2, doubleSides = 3, doubleTop = 4 };

// Draws the frame around the interior in the given style and fills the
// interior with blanks, all fg on bg, on the current drawing page.
void drawTextWindow(Machine& m, TextRect interior, FrameStyle style, int fg, int bg);
// The style a number names; a number outside 0..4 is the blank frame.
FrameStyle frameStyleFor(int number);

}  // namespace derrix
