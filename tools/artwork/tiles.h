// The board tiles of the sprite sheet, each drawn at a cell origin: the empty
// square, pipe pieces and their channels, the two valves, bonus links,
// sources, the obstacle, the oil well and the clearing animation.
#pragma once

#include "tools/artwork/canvas.h"
#include "tools/artwork/sheet_layout.h"

namespace derrix::art {

// The colours of a pipe's walls, from the rim next to the channel outwards,
// on the lit (top and left) side and on the shaded side.
struct PipeColours {
    int lit[4];
    int shade[4];
};
extern const PipeColours steelPipe;
extern const PipeColours brassPipe;

// The dark board square every cell shows when nothing is laid there.
void drawEmptyCell(Canvas& c, int ox, int oy);
// A pipe's walls and flanges for the given openings, then its channel in the
// channel colour, exactly over the bands, out to the cell's edges at the openings.
void drawPipe(Canvas& c, int ox, int oy, int openings, const PipeColours& colours);
// A plain pipe piece: the board square with a steel pipe on it.
void drawPipePiece(Canvas& c, int ox, int oy, int openings);
// The one-way valve: oil from the left opens its flap, oil from the right shuts it.
void drawCheckValve(Canvas& c, int ox, int oy);
// The closed valve: a crossing whose wheel stops oil from every side.
void drawShutOffValve(Canvas& c, int ox, int oy);
// A bonus link: a brass pipe in a frame of its value colour, the colour at the corner.
void drawLink(Canvas& c, int ox, int oy, int openings, int valueColour, bool secondSet);
// An oil source with its outlet on the given side; oil already stands in its middle.
void drawSource(Canvas& c, int ox, int oy, int outlet);
// The obstacle: a barrier that takes no piece.
void drawObstacle(Canvas& c, int ox, int oy);
// The oil well, two cells tall, with its inlet at the bottom.
void drawOilWell(Canvas& c, int ox, int oy);
// Frame 1 to 4 of the clearing animation, 4 the fullest.
void drawTransitionFrame(Canvas& c, int ox, int oy, int frame);

}  // namespace derrix::art
