// The two pictures of the game, drawn from code: the splash picture
// (DERRIX.OV1) and the sprite sheet every tile is cut from (DERRIX.OV2), and
// the PCX writer that stores them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tools/artwork/canvas.h"

namespace derrix::art {

// The title picture shown while the game loads.
void drawSplash(Canvas& c);
// The sprite sheet: every tile on the board grid, and the playfield's frame around it.
void drawSpriteSheet(Canvas& c);

// The picture as a PCX file: version 5, run-length encoded, four planes of 80
// bytes per line, 640 by 350, the EGA palette in the header.
std::string encodePcx(const Canvas& c);
// Red, green and blue of a colour number in the EGA's default palette.
std::array<std::uint8_t, 3> egaRgb(int colour);

}  // namespace derrix::art
