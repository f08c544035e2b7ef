// The player's pointer stays the player's: it moves freely and may leave the
// picture at any time. The game's pointer follows it while it is over the
// picture, held inside the game's limitMouse box, and a click counts where the
// game's arrow is. Hosts never move the player's pointer. Shared by the window
// and the browser page.
#pragma once

#include "host/common/letterbox.h"
#include "services/machine.h"

namespace derrix {

// Where the player's pointer is over the picture shown in `view`: the screen
// pixel under it (clamped to the screen) and whether it is over the picture at
// all (and not over the bars around it or outside the window).
struct PointerSpot {
    Point screen;
    bool overPicture = false;
};
PointerSpot spotInView(const ViewRect& view, int wx, int wy);

// The game's pointer follows the player's to a screen pixel, held in the
// limitMouse box; gives where it ended up.
Point followPointer(Machine& m, Point screen);

// A button went down with the player's pointer at a screen pixel: the game's
// pointer goes there (held in the box) and the press counts where it stands.
void clickAt(Machine& m, Point screen, int button);

}  // namespace derrix
