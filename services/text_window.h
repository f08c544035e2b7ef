// EWINDC: a framed, filled window laid out in the cells of the graphics text grid.
#pragma once

#include <string>

#include "services/machine.h"

namespace derrix {

// Draws the frame around interior rows top..bottom, columns left..right in the
// given style (0 blank, 1 single, 2 double, 3 and 4 mixed) and fills the
// interior with blanks, all fg on bg, on the current drawing page. A style
// outside 0..4 becomes 0, also in the caller's variable; title, shadow and
// growDelay are cleared in the caller's variables on return. The game passes no
// growth, no shadow and no title, and only those are drawn.
void EWINDC(Machine& m, int top, int left, int bottom, int right, int& style, int fg, int bg,
            int& growDelay, int& shadow, int shadowA, int shadowB, int titleColour,
            std::string& title);

}  // namespace derrix
