// What a host draws over the picture, never into video memory: the notice of
// a paused game, the mark that the sound is switched off, and a caption line
// (a replay's speed and name, the demo's way out). Drawn into the
// frame of colour numbers just before it is shown, by the window and the page.
#pragma once

#include <string>

#include "services/frame.h"

namespace derrix {

// What the host shows over the game's picture.
struct Overlay {
    bool paused = false;
    bool soundOff = false;
    std::string caption;  // one line in the top left corner; empty for none
    friend bool operator==(const Overlay&, const Overlay&) = default;
};

// Draws the overlay's marks into a rendered frame.
void drawOverlay(Frame& frame, const Overlay& overlay);

}  // namespace derrix
