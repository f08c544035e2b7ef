// What the monitor shows: the displayed page (or the text screen) as 640 by 350
// colour numbers, with the mouse pointer drawn over it when it is visible. The
// pointer never enters video memory, so the game's pixel probes never see it.
#pragma once

#include <array>
#include <cstdint>

#include "services/machine.h"

namespace derrix {

using Frame = std::array<std::uint8_t, screenWidth * screenHeight>;

// The sixteen colours of the default EGA palette as 0xRRGGBB.
extern const std::array<std::uint32_t, 16> egaPalette;

// Renders the shown page or text screen; with withPointer, the pointer on top.
void renderFrame(const Machine& m, Frame& out, bool withPointer);
// Renders a page of video memory at an offset, without the pointer.
void renderPage(const Machine& m, std::uint16_t pageOffset, Frame& out);

}  // namespace derrix
